// Each oscillator's band limit on the panel: its two buttons set the engine's code,
// and they are greyed while the oscillator's waveform is sine or noise, which have
// nothing to leave out.
#include <gtest/gtest.h>

#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"

namespace {

class BandLimitSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
};

struct Oscillator {
  int off, on;
  int waveforms[6];  // Sine, Triangle, Sawtooth, Pulse, PWM, Noise
};
constexpr Oscillator kOscillators[] = {
    {kIdOsc1BandLimitOff,
     kIdOsc1BandLimitOn,
     {kIdOsc1Sine, kIdOsc1Triangle, kIdOsc1Sawtooth, kIdOsc1Pulse, kIdOsc1Pwm, kIdOsc1Noise}},
    {kIdOsc2BandLimitOff,
     kIdOsc2BandLimitOn,
     {kIdOsc2Sine, kIdOsc2Triangle, kIdOsc2Sawtooth, kIdOsc2Pulse, kIdOsc2Pwm, kIdOsc2Noise}}};
constexpr bool kLimits[] = {false, true, true, true, true, false};

TEST_F(BandLimitSwitchTest, TheButtonsSetTheCodeAndFollowTheWaveform) {
  RunPanelSteps([](CQuilletDlg& panel) {
    for (int osc = 0; osc < 2; ++osc) {
      SCOPED_TRACE(osc + 1);
      const Oscillator& o = kOscillators[osc];
      EXPECT_TRUE(IsChecked(panel, o.off)) << "off at the start";
      Click(panel, o.on);
      EXPECT_EQ(g_synth.GetOscBandLimit(osc), kBandLimitOn);
      EXPECT_TRUE(IsChecked(panel, o.on));
      for (int w = 0; w < 6; ++w) {
        SCOPED_TRACE(w);
        Click(panel, o.waveforms[w]);
        EXPECT_EQ(IsEnabled(panel, o.off), kLimits[w]);
        EXPECT_EQ(IsEnabled(panel, o.on), kLimits[w]);
      }
      // A greyed switch keeps its choice, as the greyed sliders keep theirs.
      EXPECT_EQ(g_synth.GetOscBandLimit(osc), kBandLimitOn);
      Click(panel, o.waveforms[2]);
      Click(panel, o.off);
      EXPECT_EQ(g_synth.GetOscBandLimit(osc), kBandLimitOff);
    }
  });
}

}  // namespace
