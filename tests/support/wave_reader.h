#pragma once
// Reads back a RIFF/WAVE file chunk by chunk: the format, the fact chunk's frame
// count and the data as stored.
#include <cstdint>
#include <string>
#include <vector>

struct WaveContents {
  bool valid = false;
  std::string problem;
  uint16_t formatTag = 0;
  uint16_t sampleFormat = 0;  // the format tag, or an extensible format's sub-format
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  bool hasFact = false;
  uint32_t factFrames = 0;
  std::string data;
};

enum class WaveSizes {
  kExact,       // the RIFF size matches the file and every chunk lies inside it
  kAsRecorded,  // a recorder stopped abruptly may leave its sizes unset or too long
};

// Valid when the file has a format and a data chunk and its sizes hold as `sizes`
// says. As recorded, the data chunk takes what the file holds when its size is 0 or
// runs past the end, and the walk ends at a chunk that runs past the end.
WaveContents ParseWave(const std::string& bytes, WaveSizes sizes = WaveSizes::kExact);

// The samples of 32-bit float data, in file order.
std::vector<float> FloatSamples(const WaveContents& wave);
