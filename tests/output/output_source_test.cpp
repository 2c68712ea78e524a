// The staging buffer's sizing rule and the float-to-PCM conversion.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "output/output_source.h"

namespace {

class PlainOutput : public COutputSource {
 public:
  int IsDevice() override { return 0; }
  const char* GetName() override { return "plain"; }
  int Open() override { return 1; }
  void Close() override {}
  void ClearReady() { m_ready.store(0); }
};

std::vector<uint8_t> Staging(const PlainOutput& output) {
  const uint8_t* bytes = output.GetStaging();
  return std::vector<uint8_t>(bytes, bytes + output.GetBufferBytes());
}

std::vector<int16_t> Staging16(const PlainOutput& output) {
  std::vector<int16_t> samples(static_cast<size_t>(output.GetBufferBytes()) / 2);
  std::memcpy(samples.data(), output.GetStaging(), samples.size() * 2);
  return samples;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(OutputSource, FreshOutputHasDefaultsAndNoBuffer) {
  PlainOutput output;
  EXPECT_EQ(output.GetStaging(), nullptr);
  EXPECT_EQ(output.IsReady(), 0);
  EXPECT_EQ(output.GetChannels(), 1);
  EXPECT_EQ(output.GetBitsPerSample(), 8);
  EXPECT_EQ(output.GetSampleRate(), 22050);
  EXPECT_EQ(output.GetBufferBytes(), 0);
  EXPECT_EQ(output.IsOpen(), 0);
}

TEST(OutputSource, ResizeAllocatesSilenceAndSetsReady) {
  struct Case {
    int channels, bits, frames, bytes;
    uint8_t silence;
  };
  for (const Case c : {Case{2, 8, 2048, 4096, 127}, Case{2, 16, 2048, 8192, 0}, Case{1, 8, 100, 100, 127},
                       Case{2, 12, 10, 20, 0}}) {
    PlainOutput output;
    output.SetChannels(c.channels);
    output.SetBitsPerSample(c.bits);
    output.Resize(c.frames);
    EXPECT_EQ(output.GetBufferBytes(), c.bytes) << c.channels << "x" << c.bits;
    EXPECT_EQ(output.GetFrameCount(), c.frames);
    EXPECT_EQ(output.IsReady(), 1);
    EXPECT_EQ(Staging(output), std::vector<uint8_t>(static_cast<size_t>(c.bytes), c.silence));
  }
}

TEST(OutputSource, ResizeKeepsBufferUnlessFramesOrBytesChange) {
  PlainOutput output;
  output.SetChannels(2);
  output.Resize(4);
  const float block[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  output.Write(block, block, 4);
  output.ClearReady();
  const uint8_t* before = output.GetStaging();

  output.Resize(4);  // same frames, same format: content and flag stay
  EXPECT_EQ(output.GetStaging(), before);
  EXPECT_EQ(Staging(output), std::vector<uint8_t>(8, 128));
  EXPECT_EQ(output.IsReady(), 0);

  output.SetBitsPerSample(16);  // same frames, new byte size: reallocated silence
  output.Resize(4);
  EXPECT_EQ(output.GetBufferBytes(), 16);
  EXPECT_EQ(Staging(output), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(output.IsReady(), 1);

  output.Resize(5);  // new frame count
  EXPECT_EQ(output.GetBufferBytes(), 20);
}

TEST(OutputSource, ResizeThatRunsOutOfMemoryHoldsNothing) {
  PlainOutput output;
  output.SetChannels(2);
  output.Resize(8);
  COutputSource::FailAllocationForTest(1);
  output.Resize(2048);
  EXPECT_EQ(output.GetStaging(), nullptr);
  EXPECT_EQ(output.GetBufferBytes(), 0);
  EXPECT_EQ(output.GetFrameCount(), 0);
  const float block[2048] = {};
  EXPECT_EQ(output.Write(block, block, 2048), 1);  // writes nothing, touches no memory
  output.Resize(2048);                             // the next attempt is a real one
  EXPECT_EQ(output.GetBufferBytes(), 4096);
}

struct Worked8 {
  float in;
  uint8_t out;
};

TEST(OutputSource, Converts8BitWorkedValuesInterleaved) {
  const std::vector<Worked8> cases = {{-1.0f, 0},     {-0.5f, 64},    {0.0f, 128},           {0.5f, 192},
                                      {1.0f, 255},    {-0.001f, 127}, {-1.0f / 128.0f, 127}, {-2.0f, 0},
                                      {1.5f, 255},    {kNaN, 128},    {kInf, 255},           {-kInf, 0},
                                      {FLT_MAX, 255}, {-FLT_MAX, 0},  {0.99f, 254}};
  std::vector<float> left, right;
  for (const Worked8& c : cases) {
    left.push_back(c.in);
    right.push_back(-0.5f);
  }
  PlainOutput output;
  output.SetChannels(2);
  const int frames = static_cast<int>(cases.size());
  output.Resize(frames);
  ASSERT_EQ(output.Write(left.data(), right.data(), frames), 1);
  const std::vector<uint8_t> bytes = Staging(output);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(bytes[2 * i], cases[i].out) << "input " << cases[i].in;
    EXPECT_EQ(bytes[2 * i + 1], 64) << "frame " << i;
  }
}

TEST(OutputSource, Converts16BitWorkedValuesInterleaved) {
  struct Worked16 {
    float in;
    int16_t out;
  };
  const std::vector<Worked16> cases = {{1.0f, 32767}, {-1.0f, -32768}, {0.5f, 16384},   {-0.5f, -16384},
                                       {0.0f, 0},     {-0.00005f, -1}, {0.00005f, 1},   {-3.0f, -32768},
                                       {kNaN, 0},     {kInf, 32767},   {-kInf, -32768}, {FLT_MAX, 32767}};
  std::vector<float> left, right;
  for (const Worked16& c : cases) {
    left.push_back(0.25f);
    right.push_back(c.in);
  }
  PlainOutput output;
  output.SetChannels(2);
  output.SetBitsPerSample(16);
  const int frames = static_cast<int>(cases.size());
  output.Resize(frames);
  ASSERT_EQ(output.Write(left.data(), right.data(), frames), 1);
  const std::vector<int16_t> samples = Staging16(output);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(samples[2 * i], 8192) << "frame " << i;
    EXPECT_EQ(samples[2 * i + 1], cases[i].out) << "input " << cases[i].in;
  }
  // Little-endian byte order within each sample.
  EXPECT_EQ(output.GetStaging()[2], 0xFF);  // 32767 low byte
  EXPECT_EQ(output.GetStaging()[3], 0x7F);
}

TEST(OutputSource, OneChannelWritesOnlyTheFirstSource) {
  const float first[3] = {-1.0f, 0.0f, 0.5f};
  const float second[3] = {1.0f, 1.0f, 1.0f};
  PlainOutput output;
  output.Resize(3);
  output.Write(first, second, 3);
  EXPECT_EQ(Staging(output), (std::vector<uint8_t>{0, 128, 192}));

  output.SetBitsPerSample(16);
  output.Resize(3);
  output.Write(first, second, 3);
  EXPECT_EQ(Staging16(output), (std::vector<int16_t>{-32768, 0, 16384}));
}

TEST(OutputSource, NullChannelTakesThePresentOne) {
  const float present[2] = {-0.5f, 0.5f};
  PlainOutput output;
  output.SetChannels(2);
  output.Resize(2);
  output.Write(nullptr, present, 2);
  EXPECT_EQ(Staging(output), (std::vector<uint8_t>{64, 64, 192, 192}));
  output.FillSilence();
  output.Write(present, nullptr, 2);
  EXPECT_EQ(Staging(output), (std::vector<uint8_t>{64, 64, 192, 192}));
}

TEST(OutputSource, NothingIsWrittenForOtherWidthsOrEmptyBlocks) {
  const float block[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  for (int bits : {12, 24, 32, 4}) {
    PlainOutput output;
    output.SetChannels(2);
    output.SetBitsPerSample(bits);
    output.Resize(4);
    const std::vector<uint8_t> silent = Staging(output);
    EXPECT_EQ(output.Write(block, block, 4), 1) << bits;
    EXPECT_EQ(Staging(output), silent) << bits;
  }
  PlainOutput output;
  output.SetChannels(2);
  output.Resize(4);
  EXPECT_EQ(output.Write(block, block, 0), 1);
  EXPECT_EQ(output.Write(block, block, -3), 1);
  EXPECT_EQ(Staging(output), std::vector<uint8_t>(8, 127));
}

TEST(OutputSource, WriteLongerThanTheBufferStopsAtItsEnd) {
  std::vector<float> block(64, 0.5f);
  PlainOutput output;
  output.SetChannels(2);
  output.Resize(4);
  EXPECT_EQ(output.Write(block.data(), block.data(), 64), 1);
  EXPECT_EQ(Staging(output), std::vector<uint8_t>(8, 192));
}

}  // namespace
