// The render thread on the virtual device in real time: what it plays, how a
// parameter change reaches the sound, how a second run carries on, and how note
// events reach the voice pool from another thread.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/pitch.h"
#include "tests/support/played_blocks.h"
#include "transport_fixture.h"

namespace {

constexpr int kRate = 22050;

class RenderLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    g_blockConfig.SetBlockLength(2048);
  }
  void TearDown() override { VirtualWaveDevice::Uninstall(); }

  VirtualWaveDevice& Install() { return VirtualWaveDevice::Install(VirtualWaveOptions{}); }
};

class BlockLengthTest : public RenderLoopTest, public ::testing::WithParamInterface<int> {};

TEST_P(BlockLengthTest, ThreeSilentBuffersThenTheEnginesBlocksInOrder) {
  const int frames = GetParam();
  g_blockConfig.SetBlockLength(frames);
  SetPanelSound(g_synth);
  const auto twin = TwinBlocks(SetPanelSound, 40, frames);
  VirtualWaveDevice& device = Install();
  {
    TransportRun run;
    ASSERT_TRUE(WaitPlayed(device, 10, 10000));
    EXPECT_TRUE(run.Stop());
  }
  const WAVEFORMATEX format = device.OpenedFormat();
  EXPECT_EQ(format.nChannels, 2);
  EXPECT_EQ(format.wBitsPerSample, 8);
  EXPECT_EQ(format.nSamplesPerSec, 22050u);

  const auto played = device.Played();
  ASSERT_GE(played.size(), 10u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(IsSilence(played[i].bytes)) << "buffer " << i;
    EXPECT_EQ(played[i].bytes.size(), static_cast<size_t>(2 * frames));
  }
  ExpectConsecutiveBlocks(MatchBlocks(played, 3, twin), 0);
  EXPECT_FALSE(device.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(FromBlockConfig, BlockLengthTest, ::testing::Values(2048, 1024));

void SineAt440(CSynthEngine& engine) {
  for (int osc = 0; osc < 2; ++osc) {
    engine.SetOscWaveform(osc, 0);
    engine.SetOscLevel(osc, 0.5f);
  }
  engine.SetDetune(0);
  engine.NoteOn(69, 80);
}

TEST_F(RenderLoopTest, AChangeWhileRunningIsHeardInTheFollowingBlocks) {
  SineAt440(g_synth);
  VirtualWaveDevice& device = Install();
  size_t changedAt = 0;
  {
    TransportRun run;
    ASSERT_TRUE(WaitPlayed(device, 7, 10000));
    changedAt = device.Played().size();
    g_synth.SetFrequency(880);
    ASSERT_TRUE(WaitPlayed(device, changedAt + 7, 10000));
    EXPECT_TRUE(run.Stop());
  }
  const auto played = device.Played();
  for (int channel = 0; channel < 2; ++channel) {
    for (size_t i = 4; i < changedAt; ++i)
      EXPECT_NEAR(Stereo8PitchHz(played[i].bytes, channel, kRate), 440.0, 30.0)
          << "buffer " << i << ", channel " << channel;
    // A change lands two to three blocks later, plus a gliding block.
    for (size_t i = changedAt + 5; i < changedAt + 7; ++i)
      EXPECT_NEAR(Stereo8PitchHz(played[i].bytes, channel, kRate), 880.0, 30.0)
          << "buffer " << i << ", channel " << channel;
  }
}

TEST_F(RenderLoopTest, ASecondRunContinuesFromTheEnginesPhases) {
  SetPanelSound(g_synth);
  const auto twin = TwinBlocks(SetPanelSound, 60, 2048);

  VirtualWaveDevice& first = Install();
  {
    TransportRun run;
    ASSERT_TRUE(WaitPlayed(first, 7, 10000));
    EXPECT_TRUE(run.Stop());
  }
  const auto firstIndices = MatchBlocks(first.Played(), 3, twin);
  ExpectConsecutiveBlocks(firstIndices, 0);
  VirtualWaveDevice::Uninstall();

  VirtualWaveDevice& second = Install();
  {
    TransportRun run;
    ASSERT_TRUE(WaitPlayed(second, 7, 10000));
    EXPECT_TRUE(run.Stop());
  }
  const auto played = second.Played();
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(IsSilence(played[i].bytes)) << "buffer " << i;
  const auto secondIndices = MatchBlocks(played, 3, twin);
  ASSERT_FALSE(secondIndices.empty());
  // Blocks rendered by the first run but cut off by its stop are never heard.
  const int lastHeard = firstIndices.back();
  EXPECT_GT(secondIndices.front(), lastHeard);
  EXPECT_LE(secondIndices.front(), lastHeard + 4);
  ExpectConsecutiveBlocks(secondIndices, secondIndices.front());
}

// The voice pool's events from this thread, as the program's note rules send them:
// a key held before Start sounds from the run's start, a key struck while it runs
// is heard in the blocks after, and a release ends it.
TEST_F(RenderLoopTest, TheVoicePoolHearsNotesFromAnotherThreadThroughTheEnginesQueue) {
  for (int osc = 0; osc < 2; ++osc) {
    g_synth.SetOscWaveform(osc, kWaveSine);
    g_synth.SetOscPan(osc, 0.0f);
  }
  g_synth.SetOscLevel(0, 1.0f);
  g_synth.SetAmpRelease(0.0f);
  g_synth.SetVoiceMode(kVoicePoly);
  NoteSink& notes = g_synth.PoolNoteQueue();
  notes.NoteOn(69, 100);
  VirtualWaveDevice& device = Install();
  size_t struckAt = 0;
  size_t releasedAt = 0;
  {
    TransportRun run;
    ASSERT_TRUE(WaitPlayed(device, 7, 10000));
    notes.NoteOff(69);
    notes.NoteOn(76, 100);
    struckAt = device.Played().size();
    ASSERT_TRUE(WaitPlayed(device, struckAt + 7, 10000));
    notes.NoteOff(76);
    releasedAt = device.Played().size();
    ASSERT_TRUE(WaitPlayed(device, releasedAt + 7, 10000));
    EXPECT_TRUE(run.Stop());
  }
  const auto played = device.Played();
  // Three silent buffers lead, then the first block glides in.
  for (size_t i = 4; i < struckAt; ++i)
    EXPECT_NEAR(Stereo8PitchHz(played[i].bytes, 0, kRate), 440.0, 10.0) << "buffer " << i;
  for (size_t i = struckAt + 4; i < releasedAt; ++i)
    EXPECT_NEAR(Stereo8PitchHz(played[i].bytes, 0, kRate), 659.3, 10.0) << "buffer " << i;
  // Silence: every byte the same.
  for (size_t i = releasedAt + 4; i < releasedAt + 7; ++i) {
    const auto [low, high] = std::minmax_element(played[i].bytes.begin(), played[i].bytes.end());
    EXPECT_EQ(*low, *high) << "buffer " << i;
  }
}

}  // namespace
