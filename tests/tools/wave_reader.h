#pragma once
// Reads back a RIFF/WAVE file chunk by chunk, checking the sizes the header states.
#include <cstdint>
#include <string>

struct WaveContents {
  bool valid = false;
  std::string problem;
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  bool hasFact = false;
  uint32_t factFrames = 0;
  std::string data;
};

// Valid only when the RIFF size matches the file and every chunk lies inside it.
WaveContents ParseWave(const std::string& bytes);
