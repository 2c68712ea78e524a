// What a screen reader hears of the panel: each control's name (its section and
// label, a radio button's group and choice), the lights as indicators, and each
// slider's value as its handler passes it to the engine.
#include <algorithm>

#include "engine/synth_engine.h"
#include "panel/panel_ids.h"
#include "panel/quillet_dlg.h"
#include "panel/slider_mapping.h"

namespace {

struct AccessibleName {
  int id;
  const char* name;
};

// The push buttons, the readout and the labels are named by their captions.
constexpr AccessibleName kNames[] = {
    {kIdLfoSine, "LFO Waveform: Sine"},
    {kIdLfoSquare, "LFO Waveform: Square"},
    {kIdLfoSampleAndHold, "LFO Waveform: S&H"},
    {kIdLfoRampUp, "LFO Waveform: Ramp Up"},
    {kIdLfoRampDown, "LFO Waveform: Ramp Down"},
    {kIdOsc1PulseWidth, "Osc 1 Pulse Width"},
    {kIdOsc1PwmRate, "Osc 1 PWM Rate"},
    {kIdOsc1PwmDepth, "Osc 1 PWM Depth"},
    {kIdOsc1Sine, "Osc 1 Waveform: Sine"},
    {kIdOsc1Triangle, "Osc 1 Waveform: Triangle"},
    {kIdOsc1Sawtooth, "Osc 1 Waveform: Sawtooth"},
    {kIdOsc1Pulse, "Osc 1 Waveform: Pulse"},
    {kIdOsc1Pwm, "Osc 1 Waveform: PWM"},
    {kIdOsc1Noise, "Osc 1 Waveform: Noise"},
    {kIdOsc1Level, "Osc 1 Mix Level"},
    {kIdOsc2Sine, "Osc 2 Waveform: Sine"},
    {kIdOsc2Triangle, "Osc 2 Waveform: Triangle"},
    {kIdOsc2Sawtooth, "Osc 2 Waveform: Sawtooth"},
    {kIdOsc2Pulse, "Osc 2 Waveform: Pulse"},
    {kIdOsc2Pwm, "Osc 2 Waveform: PWM"},
    {kIdOsc2Noise, "Osc 2 Waveform: Noise"},
    {kIdVolume, "Output Volume"},
    {kIdOsc2Level, "Osc 2 Mix Level"},
    {kIdPitch, "Synth Frequency"},
    {kIdCoarseTuning, "Osc 2 Coarse Tuning"},
    {kIdFineTuning, "Osc 2 Fine Tuning"},
    {kIdOsc2PulseWidth, "Osc 2 Pulse Width"},
    {kIdOsc2PwmRate, "Osc 2 PWM Rate"},
    {kIdOsc2PwmDepth, "Osc 2 PWM Depth"},
    {kIdOsc2Light, "Osc 2 PWM Activity"},
    {kIdOsc1Light, "Osc 1 PWM Activity"},
    {kIdLfoRate, "LFO Rate"},
    {kIdLfoDepth, "LFO Depth"},
    {kIdLfoLight, "LFO Activity"},
    {kIdLfoToNone, "LFO Modulation: None"},
    {kIdLfoToFrequency, "LFO Modulation: Freq"},
    {kIdLfoToAmplitude, "LFO Modulation: Amplitude"},
    {kIdOsc1Pan, "Osc 1 Pan"},
    {kIdOsc2Pan, "Osc 2 Pan"},
};

}  // namespace

void CQuilletDlg::DescribeForAssistiveTechnology() {
  // Indicators first: a name given earlier would already describe a choice.
  for (CButton* light : {&m_osc1Light, &m_osc2Light, &m_lfoLight}) light->ReportAsIndicator();
  for (const AccessibleName& item : kNames) {
    if (CWnd* window = GetDlgItem(item.id)) window->SetAccessibleName(item.name);
  }

  // The value at a position is what the slider's handler passes to the engine.
  struct SingleParameterSlider {
    CSliderCtrl CQuilletDlg::*slider;
    const char* unit;
  };
  static const SingleParameterSlider kVertical[] = {
      {&CQuilletDlg::m_osc1PulseWidth, nullptr}, {&CQuilletDlg::m_osc2PulseWidth, nullptr},
      {&CQuilletDlg::m_osc1PwmRate, "Hz"},       {&CQuilletDlg::m_osc2PwmRate, "Hz"},
      {&CQuilletDlg::m_osc1PwmDepth, nullptr},   {&CQuilletDlg::m_osc2PwmDepth, nullptr},
      {&CQuilletDlg::m_lfoRate, "Hz"},           {&CQuilletDlg::m_lfoDepth, nullptr},
      {&CQuilletDlg::m_osc1Level, nullptr},      {&CQuilletDlg::m_osc2Level, nullptr},
      {&CQuilletDlg::m_volume, nullptr},
  };
  for (const SingleParameterSlider& entry : kVertical) {
    CSliderCtrl& slider = this->*entry.slider;
    slider.SetAccessibleValue(
        [&slider](int position) { return VerticalSliderValue(slider.GetRangeMax(), position); }, entry.unit);
  }
  for (CSliderCtrl* pan : {&m_osc1Pan, &m_osc2Pan}) {
    pan->SetAccessibleValue([](int position) { return PanSliderValue(position); });
  }
  // What the readout will show: the engine raises the lowest positions to its floor.
  m_pitch.SetAccessibleValue(
      [](int position) { return std::max(PitchFromPosition(position), kLowestFrequency); }, "Hz");
  // Either tuning slider stands for the one detune both make.
  m_coarseTuning.SetAccessibleValue(
      [this](int position) {
        return TuningDetune(m_coarseTuning.GetRangeMax(), position, m_fineTuning.GetRangeMax(),
                            m_fineTuning.GetPos());
      },
      "Hz");
  m_fineTuning.SetAccessibleValue(
      [this](int position) {
        return TuningDetune(m_coarseTuning.GetRangeMax(), m_coarseTuning.GetPos(), m_fineTuning.GetRangeMax(),
                            position);
      },
      "Hz");
}
