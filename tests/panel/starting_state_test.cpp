// The panel as it comes up: every control's position, check and enabled state,
// the readout, and the engine brought to the panel's starting sound.
#include <gtest/gtest.h>

#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/icon.h"
#include "platform/ui/qt/ui_test_access.h"

namespace {

class StartingStateTest : public ::testing::Test {
 protected:
  // g_synth outlives a single test, so it is reset first; a test that wants other start values
  // sets them after this and before RunPanel.
  void SetUp() override { ResetEngine(); }
};

TEST_F(StartingStateTest, ControlsShowTheEnginesStartValues) {
  RunPanel([](CQuilletDlg& panel) {
    const struct {
      int id;
      int position;
    } kSliders[] = {
        {kIdOsc1PulseWidth, 50}, {kIdOsc1PwmRate, 397}, {kIdOsc1PwmDepth, 5},   {kIdOsc2PulseWidth, 50},
        {kIdOsc2PwmRate, 359},   {kIdOsc2PwmDepth, 5},  {kIdLfoRate, 2000},     {kIdLfoDepth, 100},
        {kIdOsc1Pan, 100},       {kIdOsc2Pan, -100},    {kIdVolume, 37},        {kIdPitch, 440},
        {kIdOsc1Level, 150},     {kIdOsc2Level, 150},   {kIdCoarseTuning, 500}, {kIdFineTuning, 25},
    };
    // Volume 37 agrees with the engine volume checked below: (1 - 80 / 127) * 100 is about 37.007,
    // and the fraction is dropped.
    for (const auto& slider : kSliders) EXPECT_EQ(SliderPos(panel, slider.id), slider.position) << slider.id;
    EXPECT_EQ(ItemText(panel, kIdFrequencyReadout), "440 Hz");

    for (int id : {kIdOsc1Pwm, kIdOsc2Pwm, kIdLfoSine, kIdLfoToNone, kIdGate})
      EXPECT_TRUE(IsChecked(panel, id)) << id;
    for (int id : {kIdOsc1Sine, kIdOsc1Triangle, kIdOsc1Sawtooth, kIdOsc1Pulse, kIdOsc1Noise, kIdOsc2Sine,
                   kIdOsc2Triangle, kIdOsc2Sawtooth, kIdOsc2Pulse, kIdOsc2Noise, kIdLfoSquare,
                   kIdLfoSampleAndHold, kIdLfoRampUp, kIdLfoRampDown, kIdLfoToFrequency, kIdLfoToAmplitude,
                   kIdOsc1Light, kIdOsc2Light, kIdLfoLight})
      EXPECT_FALSE(IsChecked(panel, id)) << id;

    // Stop is off because nothing plays yet. The pulse width sliders are off because both
    // oscillators start on PWM, which uses the rate and depth sliders enabled below instead.
    for (int id : {kIdStop, kIdOsc1PulseWidth, kIdOsc2PulseWidth}) EXPECT_FALSE(IsEnabled(panel, id)) << id;
    for (int id : {kIdStart, kIdOsc1PwmRate, kIdOsc1PwmDepth, kIdOsc2PwmRate, kIdOsc2PwmDepth})
      EXPECT_TRUE(IsEnabled(panel, id)) << id;

    // The gate exists with its state but is never shown.
    ASSERT_NE(panel.GetDlgItem(kIdGate), nullptr);
    EXPECT_FALSE(panel.GetDlgItem(kIdGate)->IsWindowVisible());
    // A period of -1 means the timer is not running; the transport tests expect 10 for the same
    // timer while the panel plays.
    EXPECT_EQ(TimerPeriodForTest(panel, 1), -1) << "no lights timer before Start";
    panel.EndDialog(IDCANCEL);
  });

  // Waveform 4 on both oscillators is the engine's side of the two PWM buttons found checked
  // above.
  EXPECT_EQ(g_synth.osc[0].waveform.load(), 4);
  EXPECT_EQ(g_synth.osc[1].waveform.load(), 4);
  EXPECT_EQ(g_synth.GetOscLevel(0), 0.5f);
  EXPECT_EQ(g_synth.GetOscLevel(1), 0.5f);
  // The quotient is formed in double and narrowed once to float, so the comparison can be exact;
  // writing 80 / 127.0f could round differently.
  EXPECT_EQ(g_synth.GetVolume(), static_cast<float>(80 / 127.0));
  EXPECT_EQ(g_synth.GetFrequency(), 440);
  EXPECT_EQ(g_synth.sampleRate.load(), 22050);
  EXPECT_EQ(g_synth.detune.load(), 2) << "detune keeps its start value until a tuning slider moves";
}

TEST_F(StartingStateTest, PositionsFollowTheEngineAsFound) {
  // These values are set before the panel exists, because it takes its positions from the engine
  // as it comes up. All but 0.3f have exact binary forms, so only the LFO depth shows a rounding
  // effect.
  g_synth.SetOscPulseWidth(0, 0.25f);
  g_synth.SetOscPwmRate(1, 1.5f);
  g_synth.SetLfoRate(12.5f);
  g_synth.SetLfoDepth(0.3f);
  g_synth.SetOscPan(0, -0.5f);
  RunPanel([](CQuilletDlg& panel) {
    // The slider runs against the value: (1 - 0.25) * 100 = 75.
    EXPECT_EQ(SliderPos(panel, kIdOsc1PulseWidth), 75);
    EXPECT_EQ(SliderPos(panel, kIdOsc2PwmRate), 250);
    EXPECT_EQ(SliderPos(panel, kIdLfoRate), 750);
    // (1 - 0.3f) * 100 is 69.99999880790710 in double precision and truncates.
    EXPECT_EQ(SliderPos(panel, kIdLfoDepth), 69);
    // Pan keeps its direction and sign, unlike pulse width and LFO depth: -0.5 * 100 = -50.
    EXPECT_EQ(SliderPos(panel, kIdOsc1Pan), -50);
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(StartingStateTest, TheWindowCarriesTheTitleAndIcon) {
  RunPanel([](CQuilletDlg& panel) {
    QWidget* window = WidgetForTest(panel);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Tinkertone");
    EXPECT_FALSE(window->windowIcon().isNull());
    // The message result is a plain integer, so it is cast back to a handle before the comparison.
    EXPECT_EQ(reinterpret_cast<HICON>(panel.SendMessage(WM_QUERYDRAGICON)), LoadIcon(128));
    // Without this check the line above would also pass if both handles were null.
    EXPECT_NE(LoadIcon(128), nullptr);
    panel.EndDialog(IDCANCEL);
  });
}

}  // namespace
