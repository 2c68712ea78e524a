// Stopping the render thread, and a thread that cannot open its output.
#include <gtest/gtest.h>

#include "tests/support/message_box_recorder.h"
#include "transport_fixture.h"

namespace {

class StopTest : public PanelSoundTest {};

TEST_F(StopTest, StopRightAfterStartEndsTheThreadAndClosesTheDevice) {
  VirtualWaveDevice& device = VirtualWaveDevice::Install(VirtualWaveOptions{});
  TransportRun run;
  EXPECT_TRUE(run.Stop());
  EXPECT_TRUE(run.WaitReturned(1000));
  EXPECT_GE(run.Owner().Reads(), 1) << "the thread never checked the stop flag";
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
  EXPECT_TRUE(WaitFor([&] { return run.Owner().Reads() > readsBefore + 2; }, 10000));
  EXPECT_TRUE(run.Stop()) << "the thread needed a forced end";
  EXPECT_TRUE(run.WaitReturned(1000));
  EXPECT_FALSE(device.IsOpen());
}

struct NoDeviceCase {
  const char* name;
  VirtualWaveOptions options;
  const char* reason;  // as logged
  const char* said;    // in the box, below its first line
};

class NoDeviceTest : public StopTest, public ::testing::WithParamInterface<NoDeviceCase> {};

// The output's own box is the one the user sees; the thread adds none, logs nothing
// more and tells the panel, which goes back to Stopped.
TEST_P(NoDeviceTest, OneMessageBoxTheReasonLoggedAndThePanelTold) {
  MessageBoxRecorder boxes;
  VirtualWaveDevice& device = VirtualWaveDevice::Install(GetParam().options);
  TransportRun run;
  EXPECT_TRUE(run.WaitThread(2000)) << "the thread did not end by itself";
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{std::string("ERROR: Cannot open audio output device!\n") +
                                                    GetParam().said});
  EXPECT_EQ(m_log.Text(), std::string("Cannot open audio output device: ") + GetParam().reason + "\n");
  EXPECT_EQ(run.Owner().GoneReports(), 1);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(device.Played().empty());
  EXPECT_TRUE(run.Stop());
}

INSTANTIATE_TEST_SUITE_P(Devices, NoDeviceTest,
                         ::testing::Values(NoDeviceCase{"NoDevice",
                                                        {0, false, 1.0},
                                                        "the virtual output has no such device",
                                                        "The virtual output has no such device."},
                                           NoDeviceCase{"RefusesOpen",
                                                        {1, true, 1.0},
                                                        "the virtual output refuses to open",
                                                        "The virtual output refuses to open."}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
