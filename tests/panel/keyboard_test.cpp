// The panel without a mouse: Tab visits every control group in template order,
// each choice group once on its checked button; the arrows select within a group
// and the engine receives each choice's code; Space starts and stops the sound.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <vector>

#include "engine/waveform_codes.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/wave/virtual/wave_virtual.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
};

int FocusedId(CWnd& panel) {
  QWidget* focused = QApplication::focusWidget();
  for (int id = kIdStart; id <= kIdOsc2BandLimitOn; ++id) {
    if (focused != nullptr && ItemWidget(panel, id) == focused) return id;
  }
  return 0;
}

std::vector<int> Press(CWnd& panel, Qt::Key key, size_t times) {
  std::vector<int> visited;
  for (size_t i = 0; i < times; ++i) {
    QTest::keyClick(QApplication::focusWidget(), key);
    visited.push_back(FocusedId(panel));
  }
  return visited;
}

TEST_F(KeyboardTest, TabVisitsEveryControlGroupInTemplateOrder) {
  // From the first control, as the panel comes up. Stop and both pulse width
  // sliders start disabled; the hidden Gate is never reached.
  const std::vector<int> kRound = {
      kIdStart,             // 6
      kIdOsc1PwmRate,       // 9
      kIdOsc1PwmDepth,      // 10
      kIdOsc1Pwm,           // 15-20: the Osc 1 waveform group, on its checked PWM
      kIdOsc1Level,         // 21
      kIdOsc2Pwm,           // 23-28: the Osc 2 waveform group
      kIdVolume,            // 29
      kIdOsc2Level,         // 30
      kIdPitch,             // 34
      kIdCoarseTuning,      // 36
      kIdFineTuning,        // 38
      kIdOsc2PwmRate,       // 45
      kIdOsc2PwmDepth,      // 46
      kIdLfoRate,           // 52
      kIdLfoDepth,          // 53
      kIdLfoToNone,         // 59-61: the modulation group
      kIdOsc1Pan,           // 63
      kIdOsc2Pan,           // 64
      kIdVoiceClassic,      // 70-73: the voice mode group; classic greys the rest of its section
      kIdOsc1BandLimitOff,  // 121-122: Osc 1's band limit, off
      kIdOsc2BandLimitOff,  // 124-125: Osc 2's
      kIdLfoSine,           // 1-5: the LFO waveform group, round again
  };
  RunPanelSteps([&](CQuilletDlg& panel) {
    ASSERT_TRUE(ActivatePanel(panel));
    EXPECT_EQ(FocusedId(panel), kIdLfoSine) << "the first control has the focus";
    EXPECT_EQ(Press(panel, Qt::Key_Tab, kRound.size()), kRound);
    // Shift+Tab walks the same round backwards.
    std::vector<int> backwards(kRound.rbegin() + 1, kRound.rend());
    backwards.push_back(kIdLfoSine);
    EXPECT_EQ(Press(panel, Qt::Key_Backtab, backwards.size()), backwards);

    // The round follows the panel: Pulse enables the pulse width slider and disables
    // the PWM sliders, and the group's stop moves to Pulse.
    Click(panel, kIdOsc1Pulse);
    ItemWidget(panel, kIdStart)->setFocus();
    EXPECT_EQ(Press(panel, Qt::Key_Tab, 3),
              (std::vector<int>{kIdOsc1PulseWidth, kIdOsc1Pulse, kIdOsc1Level}));
  });
}

TEST_F(KeyboardTest, ArrowsSelectEachChoiceAndTheEngineReceivesItsCode) {
  struct Step {
    int id;
    int code;
  };
  struct GroupCase {
    const char* group;
    int first;  // checked at start
    Qt::Key key;
    std::vector<Step> steps;
    std::function<int()> engineCode;
    std::function<void()> forget;  // puts a value no choice has into the engine
  };
  const GroupCase kGroups[] = {
      {"LFO waveform",
       kIdLfoSine,
       Qt::Key_Down,
       {{kIdLfoSquare, kLfoSquare},
        {kIdLfoSampleAndHold, kLfoSampleAndHold},
        {kIdLfoRampUp, kLfoRampUp},
        {kIdLfoRampDown, kLfoRampDown},
        {kIdLfoSine, kLfoSine}},
       [] { return g_synth.lfoWaveform.load(); },
       [] { g_synth.lfoWaveform = -1; }},
      {"Osc 1 waveform",
       kIdOsc1Pwm,
       Qt::Key_Down,
       {{kIdOsc1Noise, kWaveNoise},
        {kIdOsc1Sine, kWaveSine},
        {kIdOsc1Triangle, kWaveTriangle},
        {kIdOsc1Sawtooth, kWaveSawtooth},
        {kIdOsc1Pulse, kWavePulse},
        {kIdOsc1Pwm, kWavePwm}},
       [] { return g_synth.osc[0].waveform.load(); },
       [] { g_synth.osc[0].waveform = -1; }},
      {"Osc 2 waveform",
       kIdOsc2Pwm,
       Qt::Key_Up,
       {{kIdOsc2Pulse, kWavePulse},
        {kIdOsc2Sawtooth, kWaveSawtooth},
        {kIdOsc2Triangle, kWaveTriangle},
        {kIdOsc2Sine, kWaveSine},
        {kIdOsc2Noise, kWaveNoise},
        {kIdOsc2Pwm, kWavePwm}},
       [] { return g_synth.osc[1].waveform.load(); },
       [] { g_synth.osc[1].waveform = -1; }},
      {"Modulation",
       kIdLfoToNone,
       Qt::Key_Right,
       {{kIdLfoToFrequency, kLfoToFrequency},
        {kIdLfoToAmplitude, kLfoToAmplitude},
        {kIdLfoToNone, kLfoToNone}},
       [] { return g_synth.lfoDestination.load(); },
       [] { g_synth.lfoDestination = -1; }},
  };
  RunPanelSteps([&](CQuilletDlg& panel) {
    ASSERT_TRUE(ActivatePanel(panel));
    for (const GroupCase& g : kGroups) {
      ItemWidget(panel, g.first)->setFocus();
      for (const Step& step : g.steps) {
        g.forget();
        QTest::keyClick(QApplication::focusWidget(), g.key);
        EXPECT_EQ(FocusedId(panel), step.id) << g.group;
        EXPECT_TRUE(IsChecked(panel, step.id)) << g.group << " " << step.id;
        EXPECT_EQ(g.engineCode(), step.code) << g.group << " " << step.id;
        for (const Step& other : g.steps) {
          if (other.id != step.id) {
            EXPECT_FALSE(IsChecked(panel, other.id)) << g.group << " " << other.id;
          }
        }
      }
    }
    // The handler ran as for a click: Pulse's slider came and went with the choice.
    ItemWidget(panel, kIdOsc2Pwm)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(IsEnabled(panel, kIdOsc2PulseWidth));
    EXPECT_FALSE(IsEnabled(panel, kIdOsc2PwmRate));
  });
}

TEST_F(KeyboardTest, SpaceStartsAndStopsTheSound) {
  VirtualWaveDevice::Install(VirtualWaveOptions{});
  RunPanelSteps([](CQuilletDlg& panel) {
    ASSERT_TRUE(ActivatePanel(panel));
    ASSERT_EQ(Press(panel, Qt::Key_Tab, 1), (std::vector<int>{kIdStart}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(IsEnabled(panel, kIdStop));
    EXPECT_FALSE(IsEnabled(panel, kIdStart));
    EXPECT_TRUE(WaitUntil([] { return VirtualWaveDevice::Current()->Played().size() >= 2; }, 10000));
    // Start gave the focus on to the button that now works.
    ASSERT_EQ(FocusedId(panel), kIdStop);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(IsEnabled(panel, kIdStart));
    EXPECT_FALSE(IsEnabled(panel, kIdStop));
    EXPECT_FALSE(VirtualWaveDevice::Current()->IsOpen());
  });
  VirtualWaveDevice::Uninstall();
}

}  // namespace
