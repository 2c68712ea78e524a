// Says whether a recording holds the tone: tone_check FILE.wav HZ TOLERANCE_HZ.
// The pitch is read from the left channel over the second after the tone sets in
// (a fifth of a second in, past the first glide). Exit 0 when it is within the
// tolerance of HZ, 1 otherwise, with what was found on standard output.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/sound_capture.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tone_check FILE.wav HZ TOLERANCE_HZ\n");
    return 2;
  }
  WavData wav;
  std::string why;
  if (!ReadWavFile(argv[1], &wav, &why)) {
    std::printf("cannot read %s: %s\n", argv[1], why.c_str());
    return 1;
  }
  std::vector<float> left;
  for (size_t i = 0; i < wav.samples.size(); i += wav.channels) left.push_back(wav.samples[i]);
  const long onset = FirstNonSilent(left, 0.05f);
  if (onset < 0) {
    std::printf("no tone: %zu frames of silence\n", left.size());
    return 1;
  }
  const size_t begin = onset + wav.sampleRate / 5;
  const size_t end = begin + wav.sampleRate;
  if (end > left.size()) {
    std::printf("the tone lasts less than 1.2 s: %zu frames from its onset\n", left.size() - onset);
    return 1;
  }
  const double hz = EstimatePitchHz(left, wav.sampleRate, begin, end);
  const bool near = std::fabs(hz - std::atof(argv[2])) <= std::atof(argv[3]);
  std::printf("tone of %.1f Hz from %.3f s\n", hz, static_cast<double>(onset) / wav.sampleRate);
  return near ? 0 : 1;
}
