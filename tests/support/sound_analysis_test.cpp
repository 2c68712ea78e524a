// The shared sound-measuring and file-reading helpers, on signals and files whose
// answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "tests/support/sound_capture.h"
#include "tests/support/wave_reader.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> Sine(double frequency, double rate, size_t count, double amplitude = 0.5) {
  std::vector<float> s(count);
  for (size_t i = 0; i < count; ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2 * kPi * frequency * i / rate + 0.3));
  return s;
}

TEST(SoundAnalysis, PitchFromZeroCrossings) {
  for (double frequency : {440.0, 441.7, 1000.0, 3000.0}) {
    std::vector<float> s = Sine(frequency, 44100, 44100);
    EXPECT_NEAR(EstimatePitchHz(s, 44100, 100, 40000), frequency, frequency * 1e-4) << frequency;
  }
  EXPECT_EQ(EstimatePitchHz(std::vector<float>(1000, 0.0f), 44100, 0, 1000), 0.0);
}

// A recording that lost one period of its host mid-note, or played one twice: the
// seam moves the first-to-last measure by more than a hertz, the steady measure not.
TEST(SoundAnalysis, SteadyPitchIgnoresALostOrRepeatedPeriod) {
  const double frequency = 659.3;
  const std::vector<float> tone = Sine(frequency, 48000, 12000);
  std::vector<float> lost(tone.begin(), tone.begin() + 6000);
  lost.insert(lost.end(), tone.begin() + 6256, tone.end());
  std::vector<float> repeated(tone.begin(), tone.begin() + 6256);
  repeated.insert(repeated.end(), tone.begin() + 6000, tone.end());
  for (const std::vector<float>* s : {&lost, &repeated}) {
    EXPECT_GT(std::fabs(EstimatePitchHz(*s, 48000, 1000, 11000) - frequency), 1.0);
    EXPECT_NEAR(SteadyPitchHz(*s, 48000, 1000, 11000), frequency, 0.01);
  }
  EXPECT_NEAR(SteadyPitchHz(tone, 48000, 1000, 11000), frequency, 0.01);
  EXPECT_EQ(SteadyPitchHz(std::vector<float>(1000, 0.0f), 48000, 0, 1000), 0.0);
}

// Ripple at half the sample rate makes the signal cross zero several times at each
// of its zeros; the hysteresis keeps one crossing per period.
TEST(SoundAnalysis, HysteresisIgnoresRippleAroundZero) {
  const double frequency = 441.7;
  std::vector<float> s = Sine(frequency, 44100, 44100);
  for (size_t i = 0; i < s.size(); ++i) s[i] += i % 2 != 0 ? 0.05f : -0.05f;
  EXPECT_GT(EstimatePitchHz(s, 44100, 100, 40000), 2 * frequency);
  EXPECT_NEAR(EstimatePitchHz(s, 44100, 100, 40000, 0.2f), frequency, frequency * 1e-3);
}

// Each channel of 8-bit stereo measured about its own middle level, as the bytes a
// device played come: the two channels at different pitches, levels and offsets.
TEST(SoundAnalysis, PitchOfEachChannelOfEightBitStereo) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 8192; ++i) {
    bytes.push_back(static_cast<uint8_t>(std::lround(128 + 100 * std::sin(2 * kPi * 442 * i / 22050))));
    bytes.push_back(static_cast<uint8_t>(std::lround(60 + 50 * std::sin(2 * kPi * 440 * i / 22050 + 1))));
  }
  EXPECT_NEAR(Stereo8PitchHz(bytes, 0, 22050), 442.0, 0.05);
  EXPECT_NEAR(Stereo8PitchHz(bytes, 1, 22050), 440.0, 0.05);
  EXPECT_EQ(Stereo8PitchHz(std::vector<uint8_t>(4096, 127), 0, 22050), 0.0);
}

TEST(SoundAnalysis, SilenceAndGaps) {
  std::vector<float> s(1000, 0.0f);
  std::vector<float> tone = Sine(1000, 44100, 4000);
  s.insert(s.end(), tone.begin(), tone.end());
  std::fill(s.begin() + 3000, s.begin() + 3300, 0.0f);  // a 300-sample gap
  EXPECT_EQ(FirstNonSilent(s, 0.05f), 1000);            // the tone starts at 0.5 sin(0.3), about 0.15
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
  EXPECT_EQ(FindRepeatedBlock(s, 256, 1e-6f, 1001), -1);
  EXPECT_EQ(FindRepeatedBlock(std::vector<float>(2048, 0.0f), 256, 1e-6f), -1);
}

TEST(SoundAnalysis, ReadsAnEightBitStereoWavFile) {
  char path[] = "/tmp/tinkertone-wav-test-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const unsigned char file[] = {'R',  'I',  'F', 'F', 40,   0,    0, 0, 'W',  'A',  'V',  'E',
                                'f',  'm',  't', ' ', 16,   0,    0, 0, 1,    0,    2,    0,
                                0x22, 0x56, 0,   0,   0x44, 0xAC, 0, 0, 2,    0,    8,    0,
                                'd',  'a',  't', 'a', 4,    0,    0, 0, 0x80, 0xC0, 0x00, 0xFF};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
  WavData wav;
  std::string why;
  ASSERT_TRUE(ReadWavFile(path, &wav, &why)) << why;
  std::remove(path);
  EXPECT_EQ(wav.sampleRate, 22050u);
  EXPECT_EQ(wav.channels, 2u);
  EXPECT_EQ(wav.samples, (std::vector<float>{0.0f, 0.5f, -1.0f, 127.0f / 128}));
  EXPECT_EQ(MixToMono(wav), (std::vector<float>{0.25f, (-1.0f + 127.0f / 128) / 2}));
  EXPECT_FALSE(ReadWavFile("/nonexistent.wav", &wav, &why));
}

// A RIFF/WAVE file: a format chunk of `fmtSize` bytes (16 for plain PCM), optionally a
// data chunk stating `dataSize` and holding `data`, and the RIFF size `riffSize`
// (-1: the right one).
std::string WaveFile(uint32_t fmtSize, bool withData, uint32_t dataSize, const std::string& data,
                     long riffSize = -1) {
  const auto le32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  std::string fmt =
      std::string("\x01\x00\x02\x00", 4) + le32(22050) + le32(44100) + std::string("\x02\x00\x08\x00", 4);
  fmt.resize(fmtSize, '\0');
  std::string body = "WAVE" + ("fmt " + le32(fmtSize) + fmt);
  if (withData) body += "data" + le32(dataSize) + data;
  return "RIFF" + le32(riffSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(riffSize)) +
         body;
}

// Files written and closed properly read the same both ways; one a recorder left
// behind only as recorded; a broken one neither way.
TEST(WaveReader, ExactSizesOrAsRecorded) {
  const std::string four("\x80\xC0\x00\xFF", 4);
  struct Case {
    const char* name;
    std::string file;
    bool exact, asRecorded;
  };
  const Case cases[] = {
      {"complete", WaveFile(16, true, 4, four), true, true},
      {"RIFF size one short", WaveFile(16, true, 4, four, 4 + 24 + 8 + 4 - 1), false, true},
      {"data size left at 0", WaveFile(16, true, 0, four), false, true},
      {"data runs past the end", WaveFile(16, true, 4096, four), false, true},
      {"no data chunk", WaveFile(16, false, 0, ""), false, false},
      {"short format chunk", WaveFile(14, true, 4, four), false, false},
      {"not RIFF", "RIFX" + WaveFile(16, true, 4, four).substr(4), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WaveContents exact = ParseWave(c.file);
    EXPECT_EQ(exact.valid, c.exact) << exact.problem;
    const WaveContents recorded = ParseWave(c.file, WaveSizes::kAsRecorded);
    EXPECT_EQ(recorded.valid, c.asRecorded) << recorded.problem;
    if (recorded.valid) {
      EXPECT_EQ(recorded.data, four);
      EXPECT_EQ(recorded.channels, 2);
      EXPECT_EQ(recorded.sampleRate, 22050u);
      EXPECT_EQ(recorded.bitsPerSample, 8);
    }
  }
}

// An extensible format names its sample format in the sub-format's first two bytes.
TEST(WaveReader, ExtensibleFormatGivesItsSubFormat) {
  std::string file = WaveFile(40, true, 4, std::string(4, '\0'));
  file[20] = '\xFE';  // the format tag, 0xFFFE
  file[21] = '\xFF';
  file[20 + 24] = 3;  // sub-format: IEEE float
  const WaveContents w = ParseWave(file);
  ASSERT_TRUE(w.valid) << w.problem;
  EXPECT_EQ(w.formatTag, 0xFFFE);
  EXPECT_EQ(w.sampleFormat, 3);
  EXPECT_EQ(ParseWave(WaveFile(16, true, 4, std::string(4, '\0'))).sampleFormat, 1);
}

}  // namespace
