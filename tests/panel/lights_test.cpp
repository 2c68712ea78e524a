// The three activity lights on timer 1: checked by the first tick after Start,
// following their modulators while sound runs, holding after Stop.
#include <gtest/gtest.h>

#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/wave/virtual/wave_virtual.h"

namespace {

class LightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    VirtualWaveDevice::Install(VirtualWaveOptions{});
  }
  void TearDown() override { VirtualWaveDevice::Uninstall(); }

  static bool AllLit(CWnd& panel) {
    return IsChecked(panel, kIdOsc1Light) && IsChecked(panel, kIdOsc2Light) && IsChecked(panel, kIdLfoLight);
  }
};

TEST_F(LightsTest, TheFirstTicksCheckAllThreeAndOverwriteAClick) {
  RunPanel([](CQuilletDlg& panel) {
    Pump(100);
    EXPECT_FALSE(IsChecked(panel, kIdOsc1Light) || IsChecked(panel, kIdOsc2Light) ||
                 IsChecked(panel, kIdLfoLight))
        << "no tick runs before Start";
    Click(panel, kIdStart);
    // All three phases start below half a cycle: 0.05, 0 and 0.
    EXPECT_TRUE(WaitUntil([&] { return AllLit(panel); }, 1000));
    // A click moves the oscillator lights' group; the next tick puts it back.
    Click(panel, kIdOsc2Light);
    EXPECT_FALSE(IsChecked(panel, kIdOsc1Light));
    EXPECT_TRUE(WaitUntil([&] { return AllLit(panel); }, 1000));
    Click(panel, kIdStop);
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(LightsTest, LightsFollowTheirModulators) {
  RunPanel([](CQuilletDlg& panel) {
    Click(panel, kIdStart);
    ASSERT_TRUE(WaitUntil([&] { return AllLit(panel); }, 1000));
    // Oscillator 2's modulator at 4 Hz and the LFO at 20 Hz blink; oscillator 1's
    // at 0.03 Hz stays in its first half cycle for seconds.
    MoveSliderTo(panel, kIdOsc2PwmRate, 0);
    MoveSliderTo(panel, kIdLfoRate, 0);
    int osc2Changes = 0;
    int lfoChanges = 0;
    bool osc2 = IsChecked(panel, kIdOsc2Light);
    bool lfo = IsChecked(panel, kIdLfoLight);
    bool osc1AlwaysLit = true;
    WaitUntil(
        [&] {
          osc2Changes += IsChecked(panel, kIdOsc2Light) != osc2;
          lfoChanges += IsChecked(panel, kIdLfoLight) != lfo;
          osc2 = IsChecked(panel, kIdOsc2Light);
          lfo = IsChecked(panel, kIdLfoLight);
          osc1AlwaysLit = osc1AlwaysLit && IsChecked(panel, kIdOsc1Light);
          return osc2Changes >= 4 && lfoChanges >= 4;
        },
        4000);
    EXPECT_GE(osc2Changes, 4);
    EXPECT_GE(lfoChanges, 4);
    EXPECT_TRUE(osc1AlwaysLit);
    Click(panel, kIdStop);
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(LightsTest, AfterStopTheLightsHoldAndAnotherStartResumesThem) {
  RunPanel([](CQuilletDlg& panel) {
    // Modulators that stand still: their phases decide the lights alone.
    MoveSliderTo(panel, kIdOsc2PwmRate, 400);
    Click(panel, kIdStart);
    ASSERT_TRUE(WaitUntil([&] { return AllLit(panel); }, 1000));
    Click(panel, kIdStop);
    g_synth.ClassicState().osc[1].pwmPhase.store(4.0f);
    g_synth.ClassicState().lfoPhase.store(4.0f);
    Pump(300);
    EXPECT_TRUE(AllLit(panel)) << "a tick ran after Stop";
    Click(panel, kIdStart);
    EXPECT_TRUE(
        WaitUntil([&] { return !IsChecked(panel, kIdOsc2Light) && !IsChecked(panel, kIdLfoLight); }, 1000));
    EXPECT_TRUE(IsChecked(panel, kIdOsc1Light));
    Click(panel, kIdStop);
    panel.EndDialog(IDCANCEL);
  });
}

}  // namespace
