// Measurements on recorded audio.
#include <cmath>

#include "tests/support/sound_capture.h"

// Measures decoded audio by plain linear scans over float samples. MixToMono averages the channels
// of each frame, so 0.5 and -0.5 cancel to 0, and its result can be fed to the searches, whose
// positions are then frame numbers.
std::vector<float> MixToMono(const WavData& wav) {
  std::vector<float> mono(wav.Frames());
  for (size_t i = 0; i < mono.size(); ++i) {
    double sum = 0;
    for (unsigned c = 0; c < wav.channels; ++c) sum += wav.samples[i * wav.channels + c];
    mono[i] = static_cast<float>(sum / wav.channels);
  }
  return mono;
}

long FirstNonSilent(const std::vector<float>& mono, float threshold, size_t begin) {
  for (size_t i = begin; i < mono.size(); ++i) {
    if (std::fabs(mono[i]) > threshold) return static_cast<long>(i);
  }
  return -1;
}

size_t LongestSilentRun(const std::vector<float>& mono, float threshold, size_t begin, size_t end) {
  // An end beyond the recording is cut to its length; begin at or past the end gives 0.
  if (end > mono.size()) end = mono.size();
  size_t longest = 0, run = 0;
  for (size_t i = begin; i < end; ++i) {
    run = std::fabs(mono[i]) <= threshold ? run + 1 : 0;
    if (run > longest) longest = run;
  }
  return longest;
}

long FindRepeatedBlock(const std::vector<float>& samples, size_t blockLength, float tolerance, size_t begin) {
  if (blockLength == 0) return -1;
  // Both copies must fit: 10 samples with a block of 4 allow starts 0 to 2.
  for (size_t i = begin; i + 2 * blockLength <= samples.size(); ++i) {
    bool same = true, audible = false;
    for (size_t k = 0; k < blockLength && same; ++k) {
      same = std::fabs(samples[i + k] - samples[i + blockLength + k]) <= tolerance;
      // Without this test a silent stretch would count as a repeated block.
      audible = audible || std::fabs(samples[i + k]) > tolerance;
    }
    if (same && audible) return static_cast<long>(i);
  }
  return -1;
}
