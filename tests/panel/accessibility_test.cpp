// What a screen reader finds on the panel: every visible control with its name
// and role, the lights as indicators, Start and Stop with their enabled state, and
// each slider's value: the number its handler passes to the engine, and its readout's text.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <functional>
#include <string>
#include <vector>

#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"

namespace {

class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
};

struct Control {
  QAccessible::Role role;
  std::string name;
  bool disabled;

  bool operator==(const Control&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Control& c) {
  return out << "{" << c.role << ", \"" << c.name << "\"" << (c.disabled ? ", disabled" : "") << "}";
}

constexpr auto kSlider = QAccessible::Slider;
constexpr auto kRadio = QAccessible::RadioButton;
constexpr auto kButton = QAccessible::Button;
constexpr auto kIndicator = QAccessible::Indicator;

// The panel's controls as a screen reader lists them, in template order, as the
// panel comes up. The labels, frames and the readout are text and not listed.
const std::vector<Control> kControls = {
    {kRadio, "LFO Waveform: Sine", false},
    {kRadio, "LFO Waveform: Square", false},
    {kRadio, "LFO Waveform: S&H", false},
    {kRadio, "LFO Waveform: Ramp Up", false},
    {kRadio, "LFO Waveform: Ramp Down", false},
    {kButton, "Start", false},
    {kButton, "Stop", true},
    {kSlider, "Osc 1 Pulse Width", true},
    {kSlider, "Osc 1 PWM Rate", false},
    {kSlider, "Osc 1 PWM Depth", false},
    {kRadio, "Osc 1 Waveform: Sine", false},
    {kRadio, "Osc 1 Waveform: Triangle", false},
    {kRadio, "Osc 1 Waveform: Sawtooth", false},
    {kRadio, "Osc 1 Waveform: Pulse", false},
    {kRadio, "Osc 1 Waveform: PWM", false},
    {kRadio, "Osc 1 Waveform: Noise", false},
    {kSlider, "Osc 1 Mix Level", false},
    {kRadio, "Osc 2 Waveform: Sine", false},
    {kRadio, "Osc 2 Waveform: Triangle", false},
    {kRadio, "Osc 2 Waveform: Sawtooth", false},
    {kRadio, "Osc 2 Waveform: Pulse", false},
    {kRadio, "Osc 2 Waveform: PWM", false},
    {kRadio, "Osc 2 Waveform: Noise", false},
    {kSlider, "Output Volume", false},
    {kSlider, "Osc 2 Mix Level", false},
    {kSlider, "Synth Frequency", false},
    {kSlider, "Osc 2 Coarse Tuning", false},
    {kSlider, "Osc 2 Fine Tuning", false},
    {kSlider, "Osc 2 Pulse Width", true},
    {kSlider, "Osc 2 PWM Rate", false},
    {kSlider, "Osc 2 PWM Depth", false},
    {kIndicator, "Osc 2 PWM Activity", false},
    {kIndicator, "Osc 1 PWM Activity", false},
    {kSlider, "LFO Rate", false},
    {kSlider, "LFO Depth", false},
    {kIndicator, "LFO Activity", false},
    {kRadio, "LFO Modulation: None", false},
    {kRadio, "LFO Modulation: Freq", false},
    {kRadio, "LFO Modulation: Amplitude", false},
    {kSlider, "Osc 1 Pan", false},
    {kSlider, "Osc 2 Pan", false},
    // The voice section: in classic, as the panel starts, only the mode is enabled.
    {kRadio, "Voice Mode: Classic", false},
    {kRadio, "Voice Mode: Poly", false},
    {kRadio, "Voice Mode: Mono", false},
    {kRadio, "Voice Mode: Legato", false},
    {kSlider, "Voices", true},
    {kSlider, "Amp Attack", true},
    {kSlider, "Amp Decay", true},
    {kSlider, "Amp Sustain", true},
    {kSlider, "Amp Release", true},
    {kSlider, "Amp Velocity", true},
    {kSlider, "Osc 2 Tune", true},
    {kSlider, "Tuning A4", true},
    // Without a bank there is nothing to step through.
    {kButton, "Previous Preset", true},
    {kButton, "Next Preset", true},
    // Each oscillator's band limit, which its waveform (PWM) hears.
    {kRadio, "Osc 1 Band Limit: Off", false},
    {kRadio, "Osc 1 Band Limit: On", false},
    {kRadio, "Osc 2 Band Limit: Off", false},
    {kRadio, "Osc 2 Band Limit: On", false},
};

bool IsControl(QAccessible::Role role) {
  return role == kSlider || role == kRadio || role == kButton || role == kIndicator ||
         role == QAccessible::CheckBox;
}

QAccessibleInterface* Tree(CWnd& panel) {
  return QAccessible::queryAccessibleInterface(WidgetForTest(panel));
}

QAccessibleInterface* Item(CWnd& panel, int id) {
  return QAccessible::queryAccessibleInterface(ItemWidget(panel, id));
}

TEST_F(AccessibilityTest, TheTreeListsEveryVisibleControlWithItsNameAndRole) {
  RunPanelSteps([](CQuilletDlg& panel) {
    QAccessibleInterface* tree = Tree(panel);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Dialog);
    EXPECT_EQ(tree->text(QAccessible::Name).toStdString(), "Tinkertone");
    // The controls lie in the template area, the dialog's last part (below the menu bar).
    ASSERT_GE(tree->childCount(), 1);
    QAccessibleInterface* area = tree->child(tree->childCount() - 1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->object(), TemplateAreaForTest(panel));
    std::vector<Control> found;
    for (int i = 0; i < area->childCount(); ++i) {
      QAccessibleInterface* child = area->child(i);
      ASSERT_NE(child, nullptr);
      if (child->state().invisible || !IsControl(child->role())) continue;
      found.push_back(
          {child->role(), child->text(QAccessible::Name).toStdString(), child->state().disabled != 0});
    }
    EXPECT_EQ(found, kControls);
  });
}

TEST_F(AccessibilityTest, ChoicesAndIndicatorsReportTheirState) {
  RunPanelSteps([](CQuilletDlg& panel) {
    for (int id : {kIdLfoSine, kIdOsc1Pwm, kIdOsc2Pwm, kIdLfoToNone}) {
      EXPECT_TRUE(Item(panel, id)->state().checked) << id;
    }
    EXPECT_FALSE(Item(panel, kIdOsc1Sine)->state().checked);
    Click(panel, kIdOsc1Sine);
    EXPECT_TRUE(Item(panel, kIdOsc1Sine)->state().checked);
    EXPECT_FALSE(Item(panel, kIdOsc1Pwm)->state().checked);

    // A light is off until the timer lights it; BM_SETCHECK is what the tick does.
    QAccessibleInterface* light = Item(panel, kIdLfoLight);
    EXPECT_TRUE(light->state().checkable);
    EXPECT_FALSE(light->state().checked);
    panel.CheckDlgButton(kIdLfoLight, BST_CHECKED);
    EXPECT_TRUE(light->state().checked);
  });
}

struct ValueCase {
  const char* name;
  int id;
  Qt::Key key;
  const char* before;  // as the panel comes up
  const char* after;
  std::function<double()> number;  // the value as a number after the key
};

// As a number, what the handler passes (above a level's clamp too); as text, the
// slider's readout: what the engine holds.
TEST_F(AccessibilityTest, ASlidersValueIsItsReadoutAndFollowsTheKeys) {
  const ValueCase kCases[] = {
      {"Osc 1 Mix Level", kIdOsc1Level, Qt::Key_Down, "0.50", "0.49", [] { return g_synth.GetOscLevel(0); }},
      // Above the engine's clamp: the value passed is 2, the level stored 1.
      {"Osc 2 Mix Level", kIdOsc2Level, Qt::Key_Home, "0.50", "1.00", [] { return 2.0; }},
      // The starting sound's 0.4 Hz until the slider moves it.
      {"Osc 2 PWM Rate", kIdOsc2PwmRate, Qt::Key_Up, "0.40 Hz", "0.42 Hz",
       [] { return g_synth.GetOscPwmRate(1); }},
      {"LFO Rate", kIdLfoRate, Qt::Key_PageUp, "0.00 Hz", "4.00 Hz", [] { return g_synth.GetLfoRate(); }},
      {"Output Volume", kIdVolume, Qt::Key_End, "0.63", "0.00", [] { return g_synth.GetVolume(); }},
      {"Osc 1 Pan", kIdOsc1Pan, Qt::Key_Left, "1.00", "0.99", [] { return g_synth.GetOscPan(0); }},
      {"Synth Frequency", kIdPitch, Qt::Key_Right, "440 Hz", "441 Hz", [] { return g_synth.GetFrequency(); }},
      // The engine's floor.
      {"Synth Frequency at the bottom", kIdPitch, Qt::Key_Home, "441 Hz", "10 Hz",
       [] { return g_synth.GetFrequency(); }},
      // The engine's starting detune until a tuning slider moves.
      {"Osc 2 Coarse Tuning", kIdCoarseTuning, Qt::Key_Up, "2 Hz", "1 Hz",
       [] { return g_synth.detune.load(); }},
      // Either tuning slider reads the one detune both make.
      {"Osc 2 Fine Tuning", kIdFineTuning, Qt::Key_Up, "1 Hz", "2 Hz", [] { return g_synth.detune.load(); }},
  };
  RunPanelSteps([&](CQuilletDlg& panel) {
    for (const ValueCase& c : kCases) {
      QAccessibleInterface* slider = Item(panel, c.id);
      ASSERT_NE(slider->valueInterface(), nullptr) << c.name;
      const int readout = c.id == kIdPitch ? kIdFrequencyReadout : ReadoutId(c.id);
      EXPECT_EQ(slider->text(QAccessible::Value).toStdString(), c.before) << c.name;
      EXPECT_EQ(ItemText(panel, readout), c.before) << c.name;
      PressKey(panel, c.id, c.key);
      EXPECT_EQ(slider->text(QAccessible::Value).toStdString(), c.after) << c.name;
      EXPECT_EQ(ItemText(panel, readout), c.after) << c.name;
      EXPECT_EQ(slider->valueInterface()->currentValue().toDouble(), c.number()) << c.name;
    }
  });
}

}  // namespace
