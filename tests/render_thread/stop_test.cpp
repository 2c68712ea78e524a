// Stopping the render thread, and a thread that cannot open its output.
#include <gtest/gtest.h>

#include "tests/support/message_box_recorder.h"
#include "transport_fixture.h"

namespace {

class StopTest : public PanelSoundTest {};

// The device must be installed before TransportRun is built, because its constructor starts the
// thread at once.
TEST_F(StopTest, StopRightAfterStartEndsTheThreadAndClosesTheDevice) {
  VirtualWaveDevice& device = VirtualWaveDevice::Install(VirtualWaveOptions{});
  TransportRun run;
  EXPECT_TRUE(run.Stop());
  EXPECT_TRUE(run.WaitReturned(1000));
  EXPECT_GE(run.Owner().Reads(), 1) << "the thread never checked the stop flag";
  // Stop releases the owner only after the thread has ended or been forced to, so a read counted
  // here would come from a thread still using its owner.
  EXPECT_EQ(run.Owner().ReadsAfterRelease(), 0);
  EXPECT_FALSE(device.IsOpen());
}

TEST_F(StopTest, StopWhileWaitingForAStalledDeviceEndsWithinTheWait) {
  VirtualWaveDevice& device = VirtualWaveDevice::Install(VirtualWaveOptions{});
  TransportRun run;
  ASSERT_TRUE(WaitPlayed(device, 4, 10000));
  device.SetStalled(true);
  // Stalled, the device never becomes ready: the thread must keep polling the flag.
  const int readsBefore = run.Owner().Reads();
  // Passing takes at least three further reads, so one read already under way when the device
  // stalls is not enough.
  EXPECT_TRUE(WaitFor([&] { return run.Owner().Reads() > readsBefore + 2; }, 10000));
  // Stop returns false when the thread outlasts its 2000 ms wait.
  EXPECT_TRUE(run.Stop()) << "the thread needed a forced end";
  EXPECT_TRUE(run.WaitReturned(1000));
  EXPECT_FALSE(device.IsOpen());
}

struct NoDeviceCase {
  const char* name;
  VirtualWaveOptions options;
};

class NoDeviceTest : public StopTest, public ::testing::WithParamInterface<NoDeviceCase> {};

TEST_P(NoDeviceTest, TwoMessageBoxesAndTheThreadEndsByItself) {
  MessageBoxRecorder boxes;
  VirtualWaveDevice& device = VirtualWaveDevice::Install(GetParam().options);
  TransportRun run;
  EXPECT_TRUE(run.WaitThread(2000)) << "the thread did not end by itself";
  // Two equal entries: both the number of boxes and their text must match.
  const std::vector<std::string> expected(2, "ERROR: Cannot open audio output device!");
  EXPECT_EQ(boxes.Texts(), expected);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(device.Played().empty());
  // The panel stays running until Stop, which then finds the thread ended.
  EXPECT_TRUE(run.Stop());
}

// Both cases run the same test body; the lambda makes the case's name the test's suffix, so names
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, NoDeviceTest,
                         ::testing::Values(NoDeviceCase{"NoDevice", {0, false, 1.0}},
                                           NoDeviceCase{"RefusesOpen", {1, true, 1.0}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
