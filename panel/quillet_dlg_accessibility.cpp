// What a screen reader hears of the panel: each control's name (a sound parameter's
// row name, or its view's where that differs; a radio button's group and choice),
// the lights as indicators, and each slider's value: as a number, what its handler
// passes to the engine; as text, its readout (ShowSliderValue).
#include <algorithm>
#include <string>

#include "engine/control_scale.h"
#include "engine/parameters.h"
#include "engine/synth_engine.h"
#include "panel/panel_ids.h"
#include "panel/parameter_controls.h"
#include "panel/quillet_dlg.h"

namespace {

struct AccessibleName {
  int id;
  const char* name;
};

// What shows no sound parameter; the push buttons, the readout and the labels are
// named by their captions.
constexpr AccessibleName kNames[] = {
    {kIdVolume, "Output Volume"},         {kIdPitch, "Synth Frequency"},
    {kIdOsc2Light, "Osc 2 PWM Activity"}, {kIdOsc1Light, "Osc 1 PWM Activity"},
    {kIdLfoLight, "LFO Activity"},        {kIdPreviousPreset, "Previous Preset"},
    {kIdNextPreset, "Next Preset"},
};

}  // namespace

void CQuilletDlg::DescribeForAssistiveTechnology() {
  // Indicators first: a name given earlier would already describe a choice.
  for (CButton* light : {&m_osc1Light, &m_osc2Light, &m_lfoLight}) light->ReportAsIndicator();
  for (const AccessibleName& item : kNames) {
    if (CWnd* window = GetDlgItem(item.id)) window->SetAccessibleName(item.name);
  }
  for (const NonParameterControl& control : NonParameterControls()) {
    if (control.name != nullptr) GetDlgItem(control.id)->SetAccessibleName(control.name);
  }

  // The value at a position is what the slider's handler passes to the engine.
  for (const SoundParameter& row : SoundParameters()) {
    const ParameterControl* view = ControlOfRow(row);
    if (view == nullptr) continue;
    switch (row.control.kind) {
      case ControlKind::kVertical: {
        CSliderCtrl& slider = Slider(view->id);
        slider.SetAccessibleName(row.name);
        slider.SetAccessibleValue(
            [&slider](int position) { return VerticalSliderValue(slider.GetRangeMax(), position); });
        break;
      }
      case ControlKind::kMapped:
        Slider(view->id).SetAccessibleName(row.name);
        Slider(view->id).SetAccessibleValue(row.control.valueAt);
        break;
      case ControlKind::kPan:
        Slider(view->id).SetAccessibleName(row.name);
        Slider(view->id).SetAccessibleValue([](int position) { return PanSliderValue(position); });
        break;
      case ControlKind::kTuning: {
        // Either tuning slider stands for the one detune both make.
        CSliderCtrl& coarse = Slider(view->id);
        CSliderCtrl& fine = Slider(view->fineId);
        coarse.SetAccessibleName(view->name);
        fine.SetAccessibleName(view->fineName);
        coarse.SetAccessibleValue([&coarse, &fine](int position) {
          return TuningDetune(coarse.GetRangeMax(), position, fine.GetRangeMax(), fine.GetPos());
        });
        fine.SetAccessibleValue([&coarse, &fine](int position) {
          return TuningDetune(coarse.GetRangeMax(), coarse.GetPos(), fine.GetRangeMax(), position);
        });
        break;
      }
      case ControlKind::kChoice:
        for (const ChoiceButton& button : view->buttons) {
          if (CWnd* window = GetDlgItem(button.id))
            window->SetAccessibleName((std::string(row.name) + ": " + button.choice).c_str());
        }
        break;
    }
  }
  m_volume.SetAccessibleValue(
      [this](int position) { return VerticalSliderValue(m_volume.GetRangeMax(), position); });
  // The engine raises the lowest positions to its floor.
  m_pitch.SetAccessibleValue(
      [](int position) { return std::max(PitchFromPosition(position), kLowestFrequency); });
}
