// The WAVE file output on its own: the header for each format, the data as
// converted, the pad byte of an odd data chunk, and that the target appears only
// when Close completes it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "output/output_wave_file.h"
#include "tests/support/scratch_files.h"
#include "tests/support/wave_reader.h"

namespace {

const std::vector<float> kChannel1{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f, -0.001f};
const std::vector<float> kChannel2{0.25f, 2.0f, -2.0f, -0.25f, 0.75f, 0.001f};

struct FormatCase {
  int channels;
  int bits;
  std::vector<uint8_t> expected;  // the data chunk for kChannel1, kChannel2
};

std::vector<uint8_t> FloatBytes(const std::vector<float>& interleaved) {
  std::vector<uint8_t> bytes(interleaved.size() * 4);
  std::memcpy(bytes.data(), interleaved.data(), bytes.size());
  return bytes;
}

std::vector<uint8_t> Int16Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

class WaveFileFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(WaveFileFormat, HeaderAndDataMatchTheFormat) {
  const FormatCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("out.wav");
  COutputWaveFile out;
  out.SetChannels(c.channels);
  out.SetBitsPerSample(c.bits);
  out.SetSampleRate(44100);
  out.SetPath(path);
  ASSERT_EQ(out.Open(), 1);
  // Two writes of three frames, the first larger than the buffer ever sized.
  ASSERT_EQ(out.Write(kChannel1.data(), kChannel2.data(), 3), 1);
  ASSERT_EQ(out.Write(kChannel1.data() + 3, kChannel2.data() + 3, 3), 1);
  out.Close();
  ASSERT_EQ(out.GetError(), 0);

  const WaveContents w = ParseWave(ReadFileBytes(path));
  ASSERT_TRUE(w.valid) << w.problem;
  EXPECT_EQ(w.formatTag, c.bits == 32 ? 3 : 1);
  EXPECT_EQ(w.channels, c.channels);
  EXPECT_EQ(w.sampleRate, 44100u);
  EXPECT_EQ(w.bitsPerSample, c.bits);
  EXPECT_EQ(w.blockAlign, c.channels * c.bits / 8);
  EXPECT_EQ(w.byteRate, 44100u * w.blockAlign);
  EXPECT_EQ(w.hasFact, c.bits == 32);
  if (w.hasFact) {
    EXPECT_EQ(w.factFrames, 6u);
  }
  EXPECT_EQ(std::vector<uint8_t>(w.data.begin(), w.data.end()), c.expected);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WaveFileFormat,
    testing::Values(
        FormatCase{2, 8, {0, 160, 64, 255, 128, 0, 192, 96, 255, 224, 127, 128}},
        FormatCase{1, 8, {0, 64, 128, 192, 255, 127}},
        FormatCase{2, 16,
                   Int16Bytes({-32768, 8192, -16384, 32767, 0, -32768, 16384, -8192, 32767, 24576, -32, 32})},
        FormatCase{
            2, 32,
            FloatBytes({-1.0f, 0.25f, -0.5f, 2.0f, 0.0f, -2.0f, 0.5f, -0.25f, 1.0f, 0.75f, -0.001f, 0.001f})},
        FormatCase{1, 32, FloatBytes(kChannel1)}));

TEST(WaveFile, IsAnAlwaysReadyOutputNamedWaveFile) {
  COutputWaveFile out;
  EXPECT_EQ(out.IsDevice(), 0);
  EXPECT_STREQ(out.GetName(), "WAVE File");
  EXPECT_EQ(out.IsReady(), 1);
}

TEST(WaveFile, OddDataIsPaddedAndAMissingChannelFeedsBoth) {
  TempDir dir;
  const std::string path = dir.File("odd.wav");
  COutputWaveFile out;
  out.SetChannels(1);
  out.SetBitsPerSample(8);
  out.SetPath(path);
  ASSERT_EQ(out.Open(), 1);
  ASSERT_EQ(out.Write(kChannel1.data(), nullptr, 5), 1);
  out.Close();
  const std::string bytes = ReadFileBytes(path);
  const WaveContents w = ParseWave(bytes);
  ASSERT_TRUE(w.valid) << w.problem;
  EXPECT_EQ(w.data, std::string("\x00\x40\x80\xc0\xff", 5));
  EXPECT_EQ(bytes.size(), 44u + 5u + 1u);

  COutputWaveFile stereo;
  stereo.SetChannels(2);
  stereo.SetBitsPerSample(32);
  stereo.SetPath(path);
  ASSERT_EQ(stereo.Open(), 1);
  ASSERT_EQ(stereo.Write(nullptr, kChannel2.data(), 2), 1);
  stereo.Close();
  const WaveContents f = ParseWave(ReadFileBytes(path));
  ASSERT_TRUE(f.valid) << f.problem;
  const std::vector<uint8_t> expected = FloatBytes({0.25f, 0.25f, 2.0f, 2.0f});
  EXPECT_EQ(std::vector<uint8_t>(f.data.begin(), f.data.end()), expected);
}

TEST(WaveFile, TargetIsReplacedOnlyWhenCloseCompletesIt) {
  TempDir dir;
  const std::string path = dir.File("keep.wav");
  WriteFileBytes(path, "previous contents");
  {
    COutputWaveFile out;
    out.SetChannels(2);
    out.SetPath(path);
    ASSERT_EQ(out.Open(), 1);
    ASSERT_EQ(out.Write(kChannel1.data(), kChannel2.data(), 6), 1);
    EXPECT_EQ(ListDirectory(dir.Path()).size(), 2u);  // the target and the temporary file
    out.Abandon();
    EXPECT_EQ(ReadFileBytes(path), "previous contents");
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"keep.wav"});
  }
  {
    COutputWaveFile out;  // destroyed while open: abandoned the same way
    out.SetPath(path);
    ASSERT_EQ(out.Open(), 1);
  }
  EXPECT_EQ(ReadFileBytes(path), "previous contents");
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"keep.wav"});

  COutputWaveFile out;
  out.SetChannels(2);
  out.SetPath(path);
  ASSERT_EQ(out.Open(), 1);
  ASSERT_EQ(out.Write(kChannel1.data(), kChannel2.data(), 6), 1);
  out.Close();
  EXPECT_EQ(out.GetError(), 0);
  EXPECT_TRUE(ParseWave(ReadFileBytes(path)).valid);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"keep.wav"});
}

TEST(WaveFile, FailuresReportTheSystemReasonAndLeaveNothing) {
  TempDir dir;
  COutputWaveFile missingDir;
  missingDir.SetPath(dir.File("no/such/dir.wav"));
  EXPECT_EQ(missingDir.Open(), 0);
  EXPECT_EQ(missingDir.GetError(), ENOENT);
  EXPECT_EQ(missingDir.Write(kChannel1.data(), kChannel2.data(), 1), 0);

  // A directory is refused by Open, before anything is written.
  std::filesystem::create_directory(dir.File("taken"));
  COutputWaveFile onDirectory;
  onDirectory.SetPath(dir.File("taken"));
  EXPECT_EQ(onDirectory.Open(), 0);
  EXPECT_EQ(onDirectory.GetError(), EISDIR);
  EXPECT_EQ(onDirectory.Write(kChannel1.data(), kChannel2.data(), 6), 0);
  onDirectory.Close();
  EXPECT_EQ(onDirectory.GetError(), EISDIR);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"taken"});
  EXPECT_TRUE(ListDirectory(dir.File("taken")).empty());

  COutputWaveFile badFormat;
  badFormat.SetBitsPerSample(12);
  badFormat.SetPath(dir.File("twelve.wav"));
  EXPECT_EQ(badFormat.Open(), 0);
  EXPECT_EQ(badFormat.GetError(), EINVAL);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"taken"});
}

TEST(WaveFile, StreamDeclaresItsLengthInTheFirstHeader) {
  TempDir dir;
  const std::string path = dir.File("stream.wav");
  FILE* stream = std::fopen(path.c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  COutputWaveFile out;
  out.SetChannels(2);
  out.SetBitsPerSample(32);
  out.SetStream(stream, 6);
  ASSERT_EQ(out.Open(), 1);
  ASSERT_EQ(out.Write(kChannel1.data(), kChannel2.data(), 6), 1);
  out.Close();
  std::fclose(stream);
  const WaveContents w = ParseWave(ReadFileBytes(path));
  ASSERT_TRUE(w.valid) << w.problem;
  EXPECT_EQ(w.factFrames, 6u);
  EXPECT_EQ(w.data.size(), 48u);
}

}  // namespace
