#pragma once
// An output that is not a device: a RIFF/WAVE file. 8 and 16 bits are PCM written
// through the base conversion; 32 bits are the float samples themselves (IEEE
// float), interleaved like PCM. A regular file named by path is written to a
// temporary file beside it and renamed into place only when Close completes it, so
// a failed or abandoned render never leaves a partial file or touches an existing
// one; the replacement keeps the old file's permission bits, and its owner and
// group where the process may set them. A regular file with other hard links, or
// one reached through a descriptor's name (/dev/stdout, /dev/fd/N), gets the
// finished file copied into it in place (appended where the descriptor appends),
// so that every name of it sees the render. A path naming a device or a FIFO
// (directly or through symbolic links) is written in place, and a descriptor on a
// pipe, a socket or a terminal is written as a stream.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "output/output_source.h"

struct FileTarget;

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

  // The file to create. The temporary file beside it is created by Open. Where the
  // path names a device or a FIFO, the header is written once, declaring
  // `declaredFrames`, as for a stream.
  void SetPath(const std::string& path, uint32_t declaredFrames = 0);
  // An already open stream that may not be seekable (standard output): the header
  // is written once, declaring `declaredFrames`, and the stream is not closed.
  void SetStream(FILE* stream, uint32_t declaredFrames);
  // Told the temporary file's name just before the file is created, and nullptr
  // once the name is gone (removed or renamed into place); may be null.
  using TemporaryFileWatcher = void (*)(const char* path);
  void SetTemporaryFileWatcher(TemporaryFileWatcher watcher) { m_watcher = watcher; }
  // Closes without completing: the temporary file is removed, the target untouched.
  void Abandon();

  // errno of the first failure since Open, 0 when there was none.
  int GetError() const { return m_error; }
  uint64_t GetDataBytes() const { return m_dataBytes; }

 private:
  int BytesPerFrame() const { return m_bitsPerSample / 8 * m_channels; }
  int WriteHeader(uint64_t dataBytes);
  int OpenPath();
  int OpenInPlace(const std::string& path);
  int OpenDescriptorStream(int descriptor);
  int OpenAnonymousTemporary();
  int CopyIntoTarget(int from);
  int OpenTemporaryBeside(const FileTarget& target);
  void UseFile(int fd);
  void ForgetTemporary();
  void Fail(int error);
  void DiscardFile();

  std::string m_path;
  std::string m_tempPath;
  std::string m_finalPath;  // m_path with its symbolic links followed
  FILE* m_stream = nullptr;
  FILE* m_file = nullptr;      // the file being written, owned unless it is m_stream
  bool m_writtenOnce = false;  // a stream or a file written in place: no seek, no rename
  // How a finished temporary file becomes the target.
  enum class Finish { kRename, kCopyToPath, kCopyToDescriptor };
  Finish m_finish = Finish::kRename;
  int m_targetDescriptor = -1;  // not ours: never closed
  bool m_append = false;
  TemporaryFileWatcher m_watcher = nullptr;
  uint32_t m_declaredFrames = 0;
  uint64_t m_dataBytes = 0;
  int m_error = 0;
  std::unique_ptr<char[]> m_ioBuffer;
};
