// A forced end while the render thread is stuck: it returns at once, the thread
// ends on its own afterwards, and the panel is never touched again.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/message_box_recorder.h"
#include "transport_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class ForcedEndTest : public PanelSoundTest {};

TEST_F(ForcedEndTest, WhileWaitingForReadinessThePanelIsNeverReadAgain) {
  VirtualWaveDevice& device = VirtualWaveDevice::Install(VirtualWaveOptions{});
  TransportRun run;
  ASSERT_TRUE(WaitPlayed(device, 4, 10000));
  device.SetStalled(true);
  SleepMs(50);
  // No stop request: only the forced end can make this thread leave its poll.
  run.ForceEnd();
  EXPECT_TRUE(run.WaitReturned(4000));
  EXPECT_EQ(run.Owner().ReadsAfterRelease(), 0);
  device.SetStalled(false);
}

TEST_F(ForcedEndTest, WhileRenderingThePanelIsNeverReadAgain) {
  VirtualWaveDevice& device = VirtualWaveDevice::Install(VirtualWaveOptions{});
  TransportRun run;
  ASSERT_TRUE(WaitPlayed(device, 5, 10000));
  run.ForceEnd();
  EXPECT_TRUE(run.WaitReturned(4000));
  EXPECT_EQ(run.Owner().ReadsAfterRelease(), 0);
}

TEST_F(ForcedEndTest, ACloseThatNeverCompletesIsLeftBehind) {
  VirtualWaveDevice& device = VirtualWaveDevice::Install(VirtualWaveOptions{});
  device.HoldCloseNotification(true);
  TransportRun run;
  ASSERT_TRUE(WaitPlayed(device, 4, 10000));
  EXPECT_FALSE(run.Stop()) << "the close wait should have outlasted the stop's wait";
  // The output's close wait (5000 ms) gives up at once for an abandoned thread.
  const auto forcedAt = Clock::now();
  EXPECT_TRUE(run.WaitReturned(4000)) << "returned " << MsSince(forcedAt) << " ms after";
  EXPECT_EQ(run.Owner().ReadsAfterRelease(), 0);
  // The late notification must find the destroyed output gone.
  device.HoldCloseNotification(false);
  EXPECT_TRUE(WaitFor([&] { return !device.IsOpen(); }, 4000));
}

TEST_F(ForcedEndTest, AMessageBoxNobodyAnswersIsLeftBehind) {
  MessageBoxRecorder boxes(/*holdOpen=*/true);
  VirtualWaveDevice::Install(VirtualWaveOptions{0, false, 1.0});
  TransportRun run;
  ASSERT_TRUE(WaitFor([&] { return boxes.Showing() == 1; }, 4000));
  EXPECT_FALSE(run.Stop());
  EXPECT_TRUE(run.WaitReturned(4000));
  EXPECT_EQ(boxes.Showing(), 0);
  // The abandoned thread shows no second box.
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

}  // namespace
