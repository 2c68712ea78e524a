// The samples of a recorded WAVE file as floats.
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/support/sound_capture.h"
#include "tests/support/wave_reader.h"

namespace {

// Turns a recorded file into floats in two stages: ParseWave finds the format and the raw data
// under its lenient size rules, then the code here accepts or refuses the sample format and scales
// the samples. The output is written only after those checks, so a failed read leaves the caller's
// WavData as it was.
constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;

bool Fail(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
  return false;
}

}  // namespace

bool ReadWavFile(const std::string& path, WavData* wav, std::string* why) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Fail(why, "cannot open " + path);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const WaveContents w = ParseWave(bytes, WaveSizes::kAsRecorded);
  if (!w.valid) return Fail(why, path + ": " + w.problem);
  const size_t width = w.bitsPerSample / 8;
  // Accepting only these formats leaves a width of 1, 2 or 4, which the division and the branches
  // below rely on.
  const bool known =
      (w.sampleFormat == kFloat && w.bitsPerSample == 32) ||
      (w.sampleFormat == kPcm && (w.bitsPerSample == 8 || w.bitsPerSample == 16 || w.bitsPerSample == 32));
  if (!known || w.channels == 0) return Fail(why, path + ": unsupported sample format");
  wav->sampleRate = w.sampleRate;
  wav->channels = w.channels;
  wav->samples.clear();
  wav->samples.reserve(w.data.size() / width);
  for (size_t i = 0; i + width <= w.data.size(); i += width) {
    const char* s = w.data.data() + i;
    // Float data is known to be 32 bits wide here, so the format alone selects the 4-byte copy.
    if (w.sampleFormat == kFloat) {
      float value;
      std::memcpy(&value, s, 4);
      wav->samples.push_back(value);
    } else if (width == 1) {
      // Plain char may be signed; without the cast a stored 255 could read as -1 instead of giving
      // 127 / 128.
      wav->samples.push_back(static_cast<float>((static_cast<uint8_t>(*s) - 128) / 128.0));
    } else if (width == 2) {
      int16_t value;
      std::memcpy(&value, s, 2);
      wav->samples.push_back(static_cast<float>(value / 32768.0));
    } else {
      int32_t value;
      std::memcpy(&value, s, 4);
      wav->samples.push_back(static_cast<float>(value / 2147483648.0));
    }
  }
  return true;
}
