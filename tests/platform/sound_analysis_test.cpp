// The shared sound-measuring helpers, on signals whose answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "tests/support/sound_capture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The 0.3 phase keeps the first sample away from zero, so a tone appended after silence is audible
// from its very first sample.
std::vector<float> Sine(double frequency, double rate, size_t count, double amplitude = 0.5) {
  std::vector<float> s(count);
  for (size_t i = 0; i < count; ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2 * kPi * frequency * i / rate + 0.3));
  return s;
}

TEST(SoundAnalysis, PitchFromZeroCrossings) {
  for (double frequency : {440.0, 441.7, 1000.0, 3000.0}) {
    std::vector<float> s = Sine(frequency, 44100, 44100);
    // The tolerance is relative: 0.044 Hz at 440 Hz, 0.3 Hz at 3000 Hz.
    EXPECT_NEAR(EstimatePitchHz(s, 44100, 100, 40000), frequency, frequency * 1e-4) << frequency;
  }
  // Silence has no crossings to measure, and the answer for that is exactly 0.
  EXPECT_EQ(EstimatePitchHz(std::vector<float>(1000, 0.0f), 44100, 0, 1000), 0.0);
}

TEST(SoundAnalysis, SilenceAndGaps) {
  std::vector<float> s(1000, 0.0f);
  std::vector<float> tone = Sine(1000, 44100, 4000);
  s.insert(s.end(), tone.begin(), tone.end());
  std::fill(s.begin() + 3000, s.begin() + 3300, 0.0f);  // a 300-sample gap
  EXPECT_EQ(FirstNonSilent(s, 0.05f), 1000);            // the tone starts at 0.5 sin(0.3), about 0.15
  // The search starts at 1000 to leave out the leading zeros, which would otherwise win with a run
  // of 1000.
  EXPECT_EQ(LongestSilentRun(s, 0.01f, 1000, s.size()), 300u);
  EXPECT_EQ(LongestSilentRun(s, 0.01f, 0, 900), 900u);
  EXPECT_EQ(FirstNonSilent(std::vector<float>(10, 0.0f), 0.05f), -1);
}

TEST(SoundAnalysis, RepeatedBlockIsFoundOnlyWhenAudible) {
  std::vector<float> block = Sine(700, 22050, 256);
  std::vector<float> s = Sine(300, 22050, 1000);
  s.insert(s.end(), block.begin(), block.end());
  s.insert(s.end(), block.begin(), block.end());
  EXPECT_EQ(FindRepeatedBlock(s, 256, 1e-6f), 1000);
  // The result is where the first of the two equal blocks begins. Starting one sample later misses
  // that pair, and the second copy has nothing after it to match.
  EXPECT_EQ(FindRepeatedBlock(s, 256, 1e-6f, 1001), -1);
  // Silent blocks all equal each other, so without the audibility rule this would report a repeat.
  EXPECT_EQ(FindRepeatedBlock(std::vector<float>(2048, 0.0f), 256, 1e-6f), -1);
}

TEST(SoundAnalysis, ReadsAnEightBitStereoWavFile) {
  // mkstemp writes the final name into this array, so it cannot be a string literal pointer.
  char path[] = "/tmp/tinkertone-wav-test-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const unsigned char file[] = {'R',  'I',  'F', 'F', 40,   0,    0, 0, 'W',  'A',  'V',  'E',
                                'f',  'm',  't', ' ', 16,   0,    0, 0, 1,    0,    2,    0,
                                0x22, 0x56, 0,   0,   0x44, 0xAC, 0, 0, 2,    0,    8,    0,
                                'd',  'a',  't', 'a', 4,    0,    0, 0, 0x80, 0xC0, 0x00, 0xFF};
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // it is read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
  WavData wav;
  std::string why;
  ASSERT_TRUE(ReadWavFile(path, &wav, &why)) << why;
  std::remove(path);
  EXPECT_EQ(wav.sampleRate, 22050u);
  EXPECT_EQ(wav.channels, 2u);
  // Eight-bit WAV samples are unsigned around 128, so a byte v becomes (v - 128) / 128: 192 gives
  // 0.5, and 255 stays just below 1.
  EXPECT_EQ(wav.samples, (std::vector<float>{0.0f, 0.5f, -1.0f, 127.0f / 128}));
  // Each frame becomes the mean of its two channels: (0 + 0.5) / 2 = 0.25.
  EXPECT_EQ(MixToMono(wav), (std::vector<float>{0.25f, (-1.0f + 127.0f / 128) / 2}));
  EXPECT_FALSE(ReadWavFile("/nonexistent.wav", &wav, &why));
}

}  // namespace
