// A device lost while playing: the wave layer says so, or the device simply stops
// handing buffers back. Either way the thread closes it, shows one message box,
// tells the panel once and ends, and the next start plays again. A device that
// reports its own loss is only lost when it says so: its silence is waited out.
#include <gtest/gtest.h>

#include "tests/support/message_box_recorder.h"
#include "transport_fixture.h"

namespace {

const std::string kLost = "ERROR: Lost the audio output device!";

struct LostCase {
  const char* name;
  void (*lose)(VirtualWaveDevice& device);
  void (*restore)(VirtualWaveDevice& device);
  // The thread must still be running this long after the loss: a device that merely
  // stops is given eight block lengths (about 743 ms) before it counts as lost.
  unsigned stillRunningMs;
  const char* logged;  // the debug log's line
};

class LostDeviceTest : public PanelSoundTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostDeviceTest, TheThreadReportsOnceTellsThePanelAndEnds) {
  const LostCase& c = GetParam();
  MessageBoxRecorder boxes;
  VirtualWaveDevice& device = VirtualWaveDevice::Install(VirtualWaveOptions{});
  {
    TransportRun run;
    // Three silent buffers, then more than eight blocks: the device plays.
    ASSERT_TRUE(WaitPlayed(device, 14, 10000));
    c.lose(device);
    if (c.stillRunningMs > 0) {
      EXPECT_FALSE(run.WaitThread(c.stillRunningMs)) << "given up on too soon";
    }
    ASSERT_TRUE(run.WaitThread(10000)) << "the thread kept waiting for a lost device";
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kLost});
    EXPECT_EQ(m_log.Text(), std::string(c.logged) + "\n");
    EXPECT_EQ(run.Owner().GoneReports(), 1);
    EXPECT_EQ(run.Owner().ReadsAfterRelease(), 0);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_TRUE(device.WaitForCloseNotifications(1, 10000));
    EXPECT_TRUE(run.Stop());
  }
  // Start again: a new output on a new device handle plays.
  c.restore(device);
  const size_t before = device.Played().size();
  TransportRun again;
  EXPECT_TRUE(WaitPlayed(device, before + 4, 10000));
  EXPECT_TRUE(again.Stop());
  EXPECT_EQ(again.Owner().GoneReports(), 0);
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, LostDeviceTest,
    ::testing::Values(LostCase{"ReportedByTheWaveLayer", [](VirtualWaveDevice& d) { d.ReportLost(); },
                               [](VirtualWaveDevice&) {}, 0,
                               "Lost the audio output device: the sound system reported it gone"},
                      LostCase{"NoBufferComesBack", [](VirtualWaveDevice& d) { d.SetStalled(true); },
                               [](VirtualWaveDevice& d) { d.SetStalled(false); }, 500,
                               // eight blocks of 2048 frames, in whole 10 ms polls
                               "Lost the audio output device: no buffer came back for 750 ms"}),
    [](const auto& info) { return std::string(info.param.name); });

// Buffers played from `from` on that held sound the thread wrote, not the device's
// own silence of an empty queue.
size_t WrittenBuffersFrom(VirtualWaveDevice& device, size_t from) {
  const std::vector<PlayedBuffer> played = device.Played();
  size_t written = 0;
  for (size_t i = from; i < played.size(); ++i) written += played[i].underrun ? 0 : 1;
  return written;
}

TEST_F(LostDeviceTest, ADeviceThatReportsItsOwnLossIsWaitedForThroughAStall) {
  MessageBoxRecorder boxes;
  VirtualWaveOptions options;
  options.reportsLoss = true;
  VirtualWaveDevice& device = VirtualWaveDevice::Install(options);
  TransportRun run;
  ASSERT_TRUE(WaitPlayed(device, 14, 10000));
  device.SetStalled(true);
  // Twice the 750 ms after which a device that may fall silent without a word is lost.
  EXPECT_FALSE(run.WaitThread(1500)) << "a stall was taken for a loss";
  const size_t before = device.Played().size();
  device.SetStalled(false);
  // The two buffers queued before the stall, then blocks written after it.
  EXPECT_TRUE(WaitFor([&] { return WrittenBuffersFrom(device, before) >= 6; }, 10000))
      << "the sound did not resume with the device";
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(m_log.Text(), "");
  // Its own word of a loss still ends the thread as for any device.
  device.ReportLost();
  ASSERT_TRUE(run.WaitThread(10000)) << "the thread kept waiting for a device that reported its loss";
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kLost});
  EXPECT_EQ(m_log.Text(), "Lost the audio output device: the sound system reported it gone\n");
  EXPECT_EQ(run.Owner().GoneReports(), 1);
}

TEST_F(LostDeviceTest, ANewStreamHeldBackAtItsStartIsNotLost) {
  // As a fresh sound server does: nothing comes back for about two seconds at first.
  MessageBoxRecorder boxes;
  VirtualWaveDevice& device = VirtualWaveDevice::Install(VirtualWaveOptions{});
  device.SetStalled(true);
  TransportRun run;
  EXPECT_FALSE(run.WaitThread(2000)) << "given up on while starting";
  device.SetStalled(false);
  EXPECT_TRUE(WaitPlayed(device, 12, 10000));
  EXPECT_TRUE(run.Stop());
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(run.Owner().GoneReports(), 0);
}

TEST_F(LostDeviceTest, AStopDuringTheMessageBoxLeavesThePanelAlone) {
  MessageBoxRecorder boxes(/*holdOpen=*/true);
  VirtualWaveDevice& device = VirtualWaveDevice::Install(VirtualWaveOptions{});
  TransportRun run;
  ASSERT_TRUE(WaitPlayed(device, 4, 10000));
  device.ReportLost();
  ASSERT_TRUE(WaitFor([&] { return boxes.Showing() == 1; }, 10000));
  // The user stops while the box is up: the stop's wait ends it forcibly.
  EXPECT_FALSE(run.Stop());
  EXPECT_TRUE(run.WaitReturned(4000));
  EXPECT_EQ(run.Owner().GoneReports(), 0);
  EXPECT_EQ(run.Owner().ReadsAfterRelease(), 0);
}

}  // namespace
