// Start and Stop on the virtual wave device in real time: what the panel plays,
// how a slider reaches the sound, how Stop ends the thread, and the panel without
// an output device.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"
#include "platform/wave/virtual/wave_virtual.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/pitch.h"
#include "tests/support/played_blocks.h"
#include "tests/support/scratch_debug_log.h"
#include "tests/support/twin_engine.h"

namespace {

constexpr double kRate = 22050.0;

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    VirtualWaveDevice::Install(VirtualWaveOptions{});
  }
  void TearDown() override { VirtualWaveDevice::Uninstall(); }

  ScratchDebugLog m_log;

  static VirtualWaveDevice& Device() { return *VirtualWaveDevice::Current(); }
  static bool WaitPlayed(size_t count) {
    return WaitUntil([&] { return Device().Played().size() >= count; }, 10000);
  }
  static bool IsStopped(CWnd& panel) {
    return IsEnabled(panel, kIdStart) && !IsEnabled(panel, kIdStop) && TimerPeriodForTest(panel, 1) == -1;
  }
  static bool IsRunning(CWnd& panel) {
    return !IsEnabled(panel, kIdStart) && IsEnabled(panel, kIdStop) && TimerPeriodForTest(panel, 1) == 10;
  }
  // Stop, timed; the device must have been closed by the thread itself.
  static qint64 StopTimed(CWnd& panel) {
    QElapsedTimer timer;
    timer.start();
    Click(panel, kIdStop);
    return timer.elapsed();
  }
};

TEST_F(TransportTest, StartPlaysThreeSilentBlocksThenThePanelsSound) {
  const auto twin = TwinBlocks(SetPanelSound, 40);
  RunPanel([](CQuilletDlg& panel) {
    Click(panel, kIdStart);
    EXPECT_TRUE(IsRunning(panel));
    ASSERT_TRUE(WaitPlayed(10));
    EXPECT_LT(StopTimed(panel), 2000);
    EXPECT_TRUE(IsStopped(panel));
    EXPECT_FALSE(Device().IsOpen());
    panel.EndDialog(IDCANCEL);
  });
  // The last buffer may have been cut off by the stop.
  auto played = Device().Played();
  played.pop_back();
  ASSERT_GE(played.size(), 9u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(IsSilence(played[i].bytes)) << "buffer " << i;
  ExpectConsecutiveBlocks(MatchBlocks(played, 3, twin), 0);
  // Oscillator 1 (pan +1) sounds on channel 2 at the panel's pitch, oscillator 2 on
  // channel 1 with the engine's start detune of 2 Hz.
  const auto tone = Joined(played, 5, 9);
  EXPECT_NEAR(Stereo8PitchHz(tone, 1, kRate), 440.0, 0.5);
  EXPECT_NEAR(Stereo8PitchHz(tone, 0, kRate), 442.0, 0.5);
}

TEST_F(TransportTest, ASliderMovedWhileRunningIsHeardInTheNextBlocks) {
  size_t movedAt = 0;
  RunPanel([&](CQuilletDlg& panel) {
    Click(panel, kIdStart);
    ASSERT_TRUE(WaitPlayed(6));
    MoveSliderTo(panel, kIdPitch, 600);
    movedAt = Device().Played().size();
    ASSERT_TRUE(WaitPlayed(movedAt + 8));
    Click(panel, kIdStop);
    panel.EndDialog(IDCANCEL);
  });
  const auto played = Device().Played();
  EXPECT_NEAR(Stereo8PitchHz(Joined(played, movedAt - 2, movedAt), 1, kRate), 440.0, 0.5);
  // Two to three blocks already on their way, then one gliding block.
  EXPECT_NEAR(Stereo8PitchHz(Joined(played, movedAt + 5, movedAt + 7), 1, kRate), 600.0, 0.5);
}

TEST_F(TransportTest, StartStopStartContinuesFromTheEnginesState) {
  const auto twin = TwinBlocks(SetPanelSound, 80);
  std::vector<PlayedBuffer> first;
  RunPanel([&](CQuilletDlg& panel) {
    Click(panel, kIdStart);
    ASSERT_TRUE(WaitPlayed(7));
    Click(panel, kIdStop);
    first = Device().Played();
    VirtualWaveDevice::Uninstall();
    VirtualWaveDevice::Install(VirtualWaveOptions{});
    Click(panel, kIdStart);
    EXPECT_TRUE(IsRunning(panel));
    ASSERT_TRUE(WaitPlayed(7));
    Click(panel, kIdStop);
    panel.EndDialog(IDCANCEL);
  });
  first.pop_back();
  auto second = Device().Played();
  second.pop_back();
  const auto firstBlocks = MatchBlocks(first, 3, twin);
  const auto secondBlocks = MatchBlocks(second, 3, twin);
  ExpectConsecutiveBlocks(firstBlocks, 0);
  ASSERT_FALSE(secondBlocks.empty());
  // The second thread renders on from where the engine was, not from the start.
  EXPECT_GT(secondBlocks.front(), firstBlocks.back());
  ExpectConsecutiveBlocks(secondBlocks, secondBlocks.front());
}

TEST_F(TransportTest, StartThenStopAtOnce) {
  RunPanel([](CQuilletDlg& panel) {
    Click(panel, kIdStart);
    EXPECT_LT(StopTimed(panel), 2000);
    EXPECT_TRUE(IsStopped(panel));
    EXPECT_FALSE(Device().IsOpen());
    panel.EndDialog(IDCANCEL);
  });
}

// The output's box is the only one, the reason goes to the log, and the panel goes
// back to Stopped by itself; Start then tries again.
TEST_F(TransportTest, WithoutADeviceOneBoxAndThePanelStopsByItself) {
  VirtualWaveDevice::Uninstall();
  VirtualWaveDevice::Install(VirtualWaveOptions{0, false, 1.0});
  MessageBoxRecorder boxes;
  const std::string line = "Cannot open audio output device: the virtual output has no such device\n";
  RunPanel([&](CQuilletDlg& panel) {
    for (int start = 1; start <= 2; ++start) {
      Click(panel, kIdStart);
      EXPECT_TRUE(WaitUntil([&] { return IsStopped(panel); }, 10000)) << "the panel still shows playing";
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>(start,
                                                        "ERROR: Cannot open audio output device!\n"
                                                        "The virtual output has no such device."));
      std::string lines;
      for (int i = 0; i < start; ++i) lines += line;
      EXPECT_EQ(m_log.Text(), lines);
    }
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(TransportTest, ALostDeviceIsReportedOnceAndThePanelStopsByItself) {
  MessageBoxRecorder boxes;
  RunPanel([&](CQuilletDlg& panel) {
    Click(panel, kIdStart);
    ASSERT_TRUE(WaitPlayed(14));
    Device().ReportLost();
    EXPECT_TRUE(WaitUntil([&] { return IsStopped(panel); }, 10000)) << "the panel still shows playing";
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"ERROR: Lost the audio output device!"});
    EXPECT_FALSE(Device().IsOpen());
    // Start tries again, on a device that works.
    const size_t before = Device().Played().size();
    Click(panel, kIdStart);
    EXPECT_TRUE(IsRunning(panel));
    EXPECT_TRUE(WaitPlayed(before + 4));
    Click(panel, kIdStop);
    EXPECT_TRUE(IsStopped(panel));
    panel.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

}  // namespace
