// Real sound: a line-out on the PortAudio backend plays into the private sound
// server's null sink, fed the way the render thread feeds it, and the recording is
// measured. Run under scripts/with-private-pulse.sh.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "output/output_line_out.h"
#include "tests/support/sound_capture.h"

namespace {

constexpr int kFrames = 2048;
constexpr double kRate = 22050.0;
constexpr double kBlockSeconds = kFrames / kRate;
constexpr double kToneHz = 440.0;
constexpr int kToneBlocks = 108;  // just over ten seconds
// Silent blocks that carry the last tone block out: once the last of them is taken,
// the tone left the device's buffers five blocks ago, well past the host's latency.
constexpr int kTailBlocks = 7;
constexpr float kThreshold = 0.1f;

// Feeds the output as the render thread does: wait for ready, woken by each
// completion and looking at least every 10 ms, then convert the next block.
void WaitUntilReady(COutputLineOut& output) {
  while (output.IsReady() == 0) output.WaitForCompletion(10);
}

void PlayToneBlocks(COutputLineOut& output) {
  std::vector<float> left(kFrames), right(kFrames);
  double phase = 0.0;
  for (int block = 0; block < kToneBlocks + kTailBlocks; ++block) {
    WaitUntilReady(output);
    for (int i = 0; i < kFrames; ++i) {
      const bool tone = block < kToneBlocks;
      left[i] = right[i] = tone ? static_cast<float>(0.5 * std::sin(phase)) : 0.0f;
      phase += 2.0 * std::numbers::pi * kToneHz / kRate;
      if (phase >= 2.0 * std::numbers::pi) phase -= 2.0 * std::numbers::pi;
    }
    output.Write(left.data(), right.data(), kFrames);
  }
  WaitUntilReady(output);
}

TEST(LineOutSound, PlaysAContinuous440HzToneAfterThreeSilentBlocks) {
  std::string why;
  ASSERT_TRUE(PrivateSoundServerReachable(&why)) << why;
  SinkRecording recording;
  {
    // The output is made (which starts the sound library, slow on a loaded machine)
    // before the recording starts, so that the lead-in measures the stream alone.
    COutputLineOut output;
    output.SetChannels(2);
    output.SetBitsPerSample(8);
    output.SetSampleRate(22050);
    output.Resize(kFrames);
    ASSERT_EQ(output.GetDeviceId(), 0u) << "no sound output device is visible";
    ASSERT_TRUE(recording.Start(&why)) << why;
    ASSERT_EQ(output.Open(), 1) << "the line-out did not open on the private sound server";
    PlayToneBlocks(output);
    output.Close();
  }
  WavData wav;
  ASSERT_TRUE(recording.Stop(&wav, &why)) << why;
  const std::vector<float> mono = MixToMono(wav);
  const double rate = wav.sampleRate;
  ASSERT_GT(rate, 0.0);

  // Silence first, then the tone, about three block periods after the stream began.
  // Where the recording begins against the stream varies with the server (here from
  // about 80 ms late to about 40 ms early), so the bounds are loose; what matters is
  // that the output's own silence (bytes 127, one step below zero) comes first and
  // the tone follows.
  const long toneStart = FirstNonSilent(mono, kThreshold);
  ASSERT_GE(toneStart, 0) << "the recording holds no tone";
  const double leadIn = toneStart / rate;
  EXPECT_GT(leadIn, 1.0 * kBlockSeconds) << "lead-in " << leadIn << " s";
  EXPECT_LT(leadIn, 3.0 * kBlockSeconds + 1.0) << "lead-in " << leadIn << " s";
  long silenceSamples = 0;
  for (long i = 0; i < toneStart; ++i) {
    if (std::fabs(mono[static_cast<size_t>(i)] + 1.0f / 128.0f) < 0.002f) ++silenceSamples;
  }
  EXPECT_GT(silenceSamples / rate, 1.0 * kBlockSeconds)
      << "the lead-in holds only " << silenceSamples / rate << " s of the output's silence";

  long toneEnd = static_cast<long>(mono.size()) - 1;
  while (toneEnd > toneStart && std::fabs(mono[static_cast<size_t>(toneEnd)]) <= kThreshold) --toneEnd;
  const double toneSeconds = (toneEnd - toneStart) / rate;
  // Every block played once: a repeated block would lengthen the tone, a lost one shorten it.
  EXPECT_NEAR(toneSeconds, kToneBlocks * kBlockSeconds, 0.25 * kBlockSeconds);

  const size_t begin = static_cast<size_t>(toneStart) + static_cast<size_t>(0.05 * rate);
  const size_t end = static_cast<size_t>(toneEnd) - static_cast<size_t>(0.05 * rate);
  ASSERT_LT(begin, end);
  const double pitch = EstimatePitchHz(mono, rate, begin, end);
  EXPECT_NEAR(pitch, kToneHz, kToneHz * 0.01);

  // No gap and no seam: a block boundary where the device replayed or skipped a
  // block breaks the tone's phase (a block is 40.87 periods long).
  EXPECT_LE(LongestSilentRun(mono, 0.05f, begin, end), static_cast<size_t>(rate / kToneHz / 8))
      << "the tone has a gap";
  const std::vector<double> crossings = RisingCrossings(mono, begin, end);
  const double period = rate / kToneHz;
  ASSERT_GT(crossings.size(), static_cast<size_t>(9.5 * kToneHz));
  int brokenPeriods = 0;
  for (size_t i = 1; i < crossings.size(); ++i) {
    if (std::fabs(crossings[i] - crossings[i - 1] - period) > 0.05 * period) ++brokenPeriods;
  }
  EXPECT_EQ(brokenPeriods, 0) << "periods off by more than 5 % out of " << crossings.size();
}

}  // namespace
