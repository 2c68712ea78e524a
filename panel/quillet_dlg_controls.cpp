// The panel's sliders and buttons. A slider handler always re-reads its control,
// so every kind of notification (keys, drag, end of tracking) applies the current
// position; the notification's own code and position are not used.
#include <cstdio>

#include <algorithm>

#include "engine/engine_changes.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "panel/quillet_dlg.h"
#include "panel/slider_mapping.h"

void CQuilletDlg::OnVScroll(UINT code, UINT pos, CWnd* sender) {
  struct SingleParameterSlider {
    CSliderCtrl CQuilletDlg::*slider;
    void (*apply)(float value);
  };
  static const SingleParameterSlider kSliders[] = {
      {&CQuilletDlg::m_osc1PulseWidth, [](float v) { g_synth.SetOscPulseWidth(0, v); }},
      {&CQuilletDlg::m_osc2PulseWidth, [](float v) { g_synth.SetOscPulseWidth(1, v); }},
      {&CQuilletDlg::m_osc1PwmRate, [](float v) { g_synth.SetOscPwmRate(0, v); }},
      {&CQuilletDlg::m_osc2PwmRate, [](float v) { g_synth.SetOscPwmRate(1, v); }},
      {&CQuilletDlg::m_osc1PwmDepth, [](float v) { g_synth.SetOscPwmDepth(0, v); }},
      {&CQuilletDlg::m_osc2PwmDepth, [](float v) { g_synth.SetOscPwmDepth(1, v); }},
      {&CQuilletDlg::m_lfoRate, [](float v) { g_synth.SetLfoRate(v); }},
      {&CQuilletDlg::m_lfoDepth, [](float v) { g_synth.SetLfoDepth(v); }},
      {&CQuilletDlg::m_osc1Level, [](float v) { g_synth.SetOscLevel(0, v); }},
      {&CQuilletDlg::m_osc2Level, [](float v) { g_synth.SetOscLevel(1, v); }},
      {&CQuilletDlg::m_volume, [](float v) { g_synth.SetVolume(v); }},
  };
  for (const SingleParameterSlider& entry : kSliders) {
    CSliderCtrl& slider = this->*entry.slider;
    if (sender != &slider) continue;
    const float value = VerticalSliderValue(slider.GetRangeMax(), slider.GetPos());
    CLockGuard guard(*m_panelLock);
    entry.apply(value);
  }
  if (sender == &m_coarseTuning || sender == &m_fineTuning) ApplyTuning();
  CDialog::OnVScroll(code, pos, sender);
}

// Both tuning sliders make one detune, whichever of them moved.
void CQuilletDlg::ApplyTuning() {
  const int detune = TuningDetune(m_coarseTuning.GetRangeMax(), m_coarseTuning.GetPos(),
                                  m_fineTuning.GetRangeMax(), m_fineTuning.GetPos());
  // A learned tuning controller combines with the positions the hand left.
  if (m_learn != nullptr) {
    m_learn->SetCoarseTuningPosition(m_coarseTuning.GetPos());
    m_learn->SetFineTuningPosition(m_fineTuning.GetPos());
  }
  CLockGuard guard(*m_panelLock);
  g_synth.SetDetune(detune);
}

void CQuilletDlg::OnHScroll(UINT code, UINT pos, CWnd* sender) {
  if (sender == &m_pitch) {
    const int hz = PitchFromPosition(m_pitch.GetPos());
    CLockGuard guard(*m_panelLock);
    g_synth.SetFrequency(hz);
    ShowFrequency();
  } else if (sender == &m_osc1Pan || sender == &m_osc2Pan) {
    const int osc = sender == &m_osc1Pan ? 0 : 1;
    const float value = PanSliderValue((osc == 0 ? m_osc1Pan : m_osc2Pan).GetPos());
    CLockGuard guard(*m_panelLock);
    g_synth.SetOscPan(osc, value);
  }
  CDialog::OnHScroll(code, pos, sender);
}

// The readout shows what the engine stored, floor included.
void CQuilletDlg::ShowFrequency() {
  char text[32];
  std::snprintf(text, sizeof text, "%d Hz", g_synth.GetFrequency());
  m_frequencyReadout.SetWindowText(text);
}

void CQuilletDlg::FollowEngineChanges(TakeEngineChanges take, void* context) {
  m_takeChanges = take;
  m_changesContext = context;
}

// Setting a position does not notify, so nothing goes back into the engine; the
// next hand movement or note replaces what is shown.
void CQuilletDlg::FollowEngine() {
  if (m_takeChanges == nullptr) return;
  const unsigned changes = m_takeChanges(m_changesContext);
  if (changes == 0) return;
  CLockGuard guard(*m_panelLock);
  if (changes & kEngineChangedPitch) {
    m_pitch.SetPos(std::clamp(g_synth.GetFrequency(), m_pitch.GetRangeMin(), m_pitch.GetRangeMax()));
    ShowFrequency();
  }
  if (changes & kEngineChangedVolume) m_volume.SetPos(VerticalSliderPosition(1.0, g_synth.GetVolume()));
  if (changes & kEngineChangedLfoDepth) m_lfoDepth.SetPos(VerticalSliderPosition(1.0, g_synth.GetLfoDepth()));
  // A Program Change: every sound value, as opening a preset shows it.
  if (changes & kEngineChangedSound) ShowSoundValues();
}

// Only the controls that matter to the chosen waveform stay enabled; positions and
// engine values of the others are kept.
void CQuilletDlg::SelectOscWaveform(int osc, int waveform) {
  g_synth.SetOscWaveform(osc, waveform);
  ShowOscWaveform(osc, waveform);
}

void CQuilletDlg::ShowOscWaveform(int osc, int waveform) {
  CSliderCtrl& pulseWidth = osc == 0 ? m_osc1PulseWidth : m_osc2PulseWidth;
  CSliderCtrl& pwmRate = osc == 0 ? m_osc1PwmRate : m_osc2PwmRate;
  CSliderCtrl& pwmDepth = osc == 0 ? m_osc1PwmDepth : m_osc2PwmDepth;
  pulseWidth.EnableWindow(waveform == kWavePulse ? TRUE : FALSE);
  pwmRate.EnableWindow(waveform == kWavePwm ? TRUE : FALSE);
  pwmDepth.EnableWindow(waveform == kWavePwm ? TRUE : FALSE);
}

void CQuilletDlg::OnOsc1Sine() { SelectOscWaveform(0, kWaveSine); }
void CQuilletDlg::OnOsc1Triangle() { SelectOscWaveform(0, kWaveTriangle); }
void CQuilletDlg::OnOsc1Sawtooth() { SelectOscWaveform(0, kWaveSawtooth); }
void CQuilletDlg::OnOsc1Pulse() { SelectOscWaveform(0, kWavePulse); }
void CQuilletDlg::OnOsc1Pwm() { SelectOscWaveform(0, kWavePwm); }
void CQuilletDlg::OnOsc1Noise() { SelectOscWaveform(0, kWaveNoise); }
void CQuilletDlg::OnOsc2Sine() { SelectOscWaveform(1, kWaveSine); }
void CQuilletDlg::OnOsc2Triangle() { SelectOscWaveform(1, kWaveTriangle); }
void CQuilletDlg::OnOsc2Sawtooth() { SelectOscWaveform(1, kWaveSawtooth); }
void CQuilletDlg::OnOsc2Pulse() { SelectOscWaveform(1, kWavePulse); }
void CQuilletDlg::OnOsc2Pwm() { SelectOscWaveform(1, kWavePwm); }
void CQuilletDlg::OnOsc2Noise() { SelectOscWaveform(1, kWaveNoise); }

void CQuilletDlg::OnLfoSine() { g_synth.SetLfoWaveform(kLfoSine); }
void CQuilletDlg::OnLfoSquare() { g_synth.SetLfoWaveform(kLfoSquare); }
void CQuilletDlg::OnLfoSampleAndHold() { g_synth.SetLfoWaveform(kLfoSampleAndHold); }
void CQuilletDlg::OnLfoRampUp() { g_synth.SetLfoWaveform(kLfoRampUp); }
void CQuilletDlg::OnLfoRampDown() { g_synth.SetLfoWaveform(kLfoRampDown); }
void CQuilletDlg::OnLfoToNone() { g_synth.SetLfoDestination(kLfoToNone); }
void CQuilletDlg::OnLfoToFrequency() { g_synth.SetLfoDestination(kLfoToFrequency); }
void CQuilletDlg::OnLfoToAmplitude() { g_synth.SetLfoDestination(kLfoToAmplitude); }

void CQuilletDlg::OnGate() { g_synth.SetGate(m_gateCheck.GetCheck() == BST_CHECKED ? 1 : 0); }
