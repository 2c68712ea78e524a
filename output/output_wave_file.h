#pragma once
// An output that is not a device: a RIFF/WAVE file. 8 and 16 bits are PCM written
// through the base conversion; 32 bits are the float samples themselves (IEEE
// float), interleaved like PCM. A file named by path is written to a temporary
// file beside it and renamed into place only when Close completes it, so a failed
// or abandoned render never leaves a partial file or touches an existing one.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "output/output_source.h"

class COutputWaveFile : public COutputSource {
 public:
  // A RIFF chunk size is 32 bits: the data chunk must leave room for the header.
  static constexpr uint64_t kMaxDataBytes = 0xFFFFFF00u;

  COutputWaveFile() = default;
  ~COutputWaveFile() override;  // abandons a file still open

  int IsDevice() override { return 0; }
  const char* GetName() override;  // "WAVE File"
  // Creates the file and writes the header for the current format; 1 success, 0 failure.
  int Open() override;
  // Completes the header and, for a path, renames the finished file into place.
  // A failure during writing or here removes the temporary file: see GetError.
  void Close() override;
  int IsReady() override { return 1; }  // a file always takes the next block
  // Converts the block and appends it; 1 success, 0 failure (see GetError).
  int Write(const float* ch1, const float* ch2, int frames) override;

  // The file to create. The temporary file beside it is created by Open.
  void SetPath(const std::string& path);
  // An already open stream that may not be seekable (standard output): the header
  // is written once, declaring `declaredFrames`, and the stream is not closed.
  void SetStream(FILE* stream, uint32_t declaredFrames);
  // Closes without completing: the temporary file is removed, the target untouched.
  void Abandon();

  // errno of the first failure since Open, 0 when there was none.
  int GetError() const { return m_error; }
  uint64_t GetDataBytes() const { return m_dataBytes; }

 private:
  int BytesPerFrame() const { return m_bitsPerSample / 8 * m_channels; }
  int WriteHeader(uint64_t dataBytes);
  int OpenTemporaryBeside();
  void Fail(int error);
  void DiscardFile();

  std::string m_path;
  std::string m_tempPath;
  FILE* m_stream = nullptr;
  FILE* m_file = nullptr;  // the file being written, owned unless it is m_stream
  uint32_t m_declaredFrames = 0;
  uint64_t m_dataBytes = 0;
  int m_error = 0;
  std::unique_ptr<char[]> m_ioBuffer;
};
