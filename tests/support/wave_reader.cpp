/*
 * Parses a WAVE image held in memory under one of two size policies. ParseWave walks the chunks
 * once, copying fields into a WaveContents, and the policy decides whether a bad size rejects the
 * file or is tolerated. FloatSamples then reinterprets the stored data, without looking at the
 * format fields.
 */
#include "tests/support/wave_reader.h"

#include <cstring>

namespace {

constexpr uint16_t kExtensible = 0xFFFE;

// Callers check the bounds first. The copy works at any alignment and takes the bytes in the
// host's order, which matches the file on a little-endian machine.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

uint16_t U16(const std::string& b, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

WaveContents Invalid(const std::string& problem) {
  WaveContents w;
  w.problem = problem;
  return w;
}

}  // namespace

WaveContents ParseWave(const std::string& bytes, WaveSizes sizes) {
  const bool exact = sizes == WaveSizes::kExact;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return Invalid("no RIFF/WAVE signature");
  }
  // The stored size leaves out the tag and the size field itself: a 1044-byte file must say 1036.
  if (exact && U32(bytes, 4) != bytes.size() - 8) return Invalid("RIFF size does not match the file");
  WaveContents w;
  bool hasFmt = false;
  bool hasData = false;
  for (size_t at = 12; at < bytes.size();) {
    if (at + 8 > bytes.size()) {
      if (exact) return Invalid("truncated chunk header");
      break;
    }
    const std::string id = bytes.substr(at, 4);
    uint32_t size = U32(bytes, at + 4);
    const size_t body = at + 8;
    const size_t available = bytes.size() - body;
    // Beyond this block size never exceeds available, so the reads below need only their own
    // minimum lengths.
    if (size > available || (!exact && id == "data" && size == 0)) {
      if (exact) return Invalid("chunk " + id + " runs past the end");
      if (id != "data") break;
      // The data then takes the rest of the file, which also ends the walk.
      size = static_cast<uint32_t>(available);
    }
    if (id == "fmt ") {
      if (size < 16) return Invalid("short fmt chunk");
      hasFmt = true;
      w.formatTag = U16(bytes, body);
      w.channels = U16(bytes, body + 2);
      w.sampleRate = U32(bytes, body + 4);
      w.byteRate = U32(bytes, body + 8);
      w.blockAlign = U16(bytes, body + 12);
      w.bitsPerSample = U16(bytes, body + 14);
      w.sampleFormat = w.formatTag == kExtensible && size >= 26 ? U16(bytes, body + 24) : w.formatTag;
    } else if (id == "fact" && size >= 4) {
      w.hasFact = true;
      w.factFrames = U32(bytes, body);
    } else if (id == "data") {
      hasData = true;
      w.data = bytes.substr(body, size);
    }
    // Odd chunks have a pad byte; if it is absent at the end of the file, at lands one past the
    // end and the loop stops.
    at = body + size + (size & 1u);
  }
  // Checked after the walk, so the two chunks may come in either order.
  if (!hasFmt || !hasData) return Invalid("fmt or data chunk missing");
  w.valid = true;
  return w;
}

std::vector<float> FloatSamples(const WaveContents& wave) {
  // Bytes short of a whole float are dropped: 10 bytes give two samples.
  std::vector<float> samples(wave.data.size() / sizeof(float));
  if (!samples.empty()) std::memcpy(samples.data(), wave.data.data(), samples.size() * sizeof(float));
  return samples;
}
