// Reads the sample data of a RIFF/WAVE file into floats.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/support/sound_capture.h"

namespace {

// Loads a whole WAVE file and walks its chunks, remembering the format until the data chunk
// arrives, then scales each stored sample to a float. The format chunk has to precede the data
// chunk, and the first data chunk ends the walk. Multi-byte integers are assembled from
// little-endian bytes by the helpers here, and failures report through an optional message
// pointer.
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
  return false;
}

}  // namespace

bool ReadWavFile(const std::string& path, WavData* wav, std::string* why) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Fail(why, "cannot open " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return Fail(why, path + " is not a WAV file");
  }
  uint16_t tag = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  // The first chunk follows the 12-byte header; the overall size stored in that header is not
  // consulted.
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = Le32(&bytes[at + 4]);
    const uint8_t* body = &bytes[at + 8];
    size_t available = bytes.size() - (at + 8);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16 && available >= 16) {
      tag = Le16(body);
      channels = Le16(body + 2);
      rate = Le32(body + 4);
      bits = Le16(body + 14);
      // An extensible format keeps its actual tag in the first two bytes of the sub-format at
      // offset 24, hence the minimum of 26 bytes.
      if (tag == 0xFFFE && size >= 26 && available >= 26) tag = Le16(body + 24);  // extensible
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      if (channels == 0 || bits == 0) return Fail(why, path + ": data before format");
      // A recorder stopped abruptly may leave the size unset: take what is there.
      size_t length = size > available || size == 0 ? available : size;
      size_t width = bits / 8;
      wav->sampleRate = rate;
      wav->channels = channels;
      // Earlier contents are dropped, so the same WavData can be filled again.
      wav->samples.clear();
      wav->samples.reserve(length / width);
      // A partial sample at the end is ignored: 5 bytes of 16-bit data give two samples.
      for (size_t i = 0; i + width <= length; i += width) {
        const uint8_t* s = body + i;
        if (tag == 3 && bits == 32) {
          float value;
          std::memcpy(&value, s, 4);
          wav->samples.push_back(value);
        } else if (tag == 1 && bits == 8) {
          // 8-bit samples are unsigned around 128, so 0 becomes -1, 128 becomes 0 and 255 becomes
          // about 0.992.
          wav->samples.push_back(static_cast<float>((s[0] - 128) / 128.0));
        } else if (tag == 1 && bits == 16) {
          // The cast to a signed type restores the sign: bytes 00 80 read as 0x8000, become -32768
          // and give -1.
          wav->samples.push_back(static_cast<float>(static_cast<int16_t>(Le16(s)) / 32768.0));
        } else if (tag == 1 && bits == 32) {
          wav->samples.push_back(static_cast<float>(static_cast<int32_t>(Le32(s)) / 2147483648.0));
        } else {
          return Fail(why, path + ": unsupported sample format");
        }
      }
      return true;
    }
    // Chunks are padded to an even length, so a chunk of 5 bytes advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return Fail(why, path + " has no data chunk");
}
