// The controls of the sound parameters, each read from its row and the row's
// control (parameter_controls.h): their ranges, how a sound is shown on them and on
// their readouts, and the engine calls they make. A slider handler always re-reads its control, so
// every kind of notification (keys, drag, end of tracking) applies the current
// position; the notification's own code and position are not used.
#include "engine/control_scale.h"
#include "engine/parameters.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "panel/panel_ids.h"
#include "panel/parameter_controls.h"
#include "panel/quillet_dlg.h"

CSliderCtrl& CQuilletDlg::Slider(int id) { return *static_cast<CSliderCtrl*>(GetDlgItem(id)); }

void CQuilletDlg::SetParameterRanges() {
  for (const SoundParameter& row : SoundParameters()) {
    const ParameterControl* view = ControlOfRow(row);
    if (view == nullptr) continue;
    switch (row.control.kind) {
      case ControlKind::kVertical:
      case ControlKind::kMapped:
        Slider(view->id).SetRange(0, row.control.positions);
        if (view->ticFrequency != 0) Slider(view->id).SetTicFreq(view->ticFrequency);
        break;
      case ControlKind::kPan:
        Slider(view->id).SetRange(-100, 100);
        break;
      case ControlKind::kTuning:
        Slider(view->id).SetRange(0, kCoarseTuningPositions);
        Slider(view->fineId).SetRange(0, kFineTuningPositions);
        break;
      case ControlKind::kChoice:
        break;
    }
  }
}

// Setting a check or a position does not notify, so no handler runs and the engine
// keeps its values until a control is moved; the waveform's effect on its sliders
// is shown too.
void CQuilletDlg::ShowSoundControls(Placement placement) {
  for (const SoundParameter& row : SoundParameters()) ShowRow(row, placement);
  NoteTuningPositions();
}

void CQuilletDlg::ShowRow(const SoundParameter& row, Placement placement) {
  const ParameterControl* view = ControlOfRow(row);
  if (view == nullptr) return;
  const bool starting = placement == Placement::kStarting;
  const float value = row.get(g_synth);
  const int maximum = row.control.positions;
  switch (row.control.kind) {
    case ControlKind::kVertical:
      Slider(view->id).SetPos(starting ? VerticalSliderPosition(maximum / 100.0, value)
                                       : NearestPosition(0, maximum, value, [maximum](int p) {
                                           return VerticalSliderValue(maximum, p);
                                         }));
      break;
    case ControlKind::kPan:
      Slider(view->id).SetPos(starting ? PanSliderPosition(value)
                                       : NearestPosition(-100, 100, value, PanSliderValue));
      break;
    case ControlKind::kMapped:
      Slider(view->id).SetPos(NearestPosition(0, maximum, value, row.control.valueAt));
      break;
    case ControlKind::kTuning: {
      // The engine's starting detune stays until a tuning slider moves.
      const TuningPositions tuning =
          starting
              ? TuningPositions{kCoarseTuningPositions / 2, kFineTuningPositions / 2}
              : TuningPositionsFor(static_cast<int>(value), kCoarseTuningPositions, kFineTuningPositions);
      Slider(view->id).SetPos(tuning.coarse);
      Slider(view->fineId).SetPos(tuning.fine);
      break;
    }
    case ControlKind::kChoice: {
      const int code = static_cast<int>(value);
      for (size_t b = 0; b < view->buttons.size(); ++b)
        CheckDlgButton(view->buttons[b].id, row.control.codes[b] == code ? BST_CHECKED : BST_UNCHECKED);
      ShowChoiceEffects(*view, code);
      break;
    }
  }
  ShowReadout(row);
}

// Read back from the engine, so that a level slider's upper half reads its clamp and
// an opened preset its own value, not the position's.
void CQuilletDlg::ShowReadout(const SoundParameter& row) {
  const ParameterControl* view = ControlOfRow(row);
  if (view == nullptr || row.control.kind == ControlKind::kChoice) return;
  const std::string text = RowReadoutText(row, *view, row.get(g_synth));
  ShowSliderValue(view->id, text);
  // Both tuning sliders show the one detune they make.
  if (view->fineId != 0) ShowSliderValue(view->fineId, text);
}

void CQuilletDlg::ShowSliderValue(int sliderId, const std::string& text) {
  if (CWnd* readout = GetDlgItem(ReadoutId(sliderId))) readout->SetWindowText(text.c_str());
  Slider(sliderId).SetAccessibleValueText(text.c_str());
}

bool CQuilletDlg::ApplyParameterSlider(CWnd* sender) {
  if (sender == nullptr) return false;
  const ShownRow shown = RowOfItem(sender->GetDlgCtrlID());
  if (shown.row == nullptr || shown.button >= 0) return false;
  if (shown.row->control.kind == ControlKind::kTuning) {
    ApplyTuning();
    return true;
  }
  CSliderCtrl& slider = Slider(shown.control->id);
  const ControlScale& scale = shown.row->control;
  const float value = scale.kind == ControlKind::kPan ? PanSliderValue(slider.GetPos())
                      : scale.kind == ControlKind::kMapped
                          ? scale.valueAt(slider.GetPos())
                          : VerticalSliderValue(slider.GetRangeMax(), slider.GetPos());
  {
    CLockGuard guard(*m_panelLock);
    shown.row->set(g_synth, value);
  }
  ShowReadout(*shown.row);
  return true;
}

// Both tuning sliders make one detune, whichever of them moved.
void CQuilletDlg::ApplyTuning() {
  const ShownRow shown = RowOfItem(kIdCoarseTuning);
  CSliderCtrl& coarse = Slider(shown.control->id);
  CSliderCtrl& fine = Slider(shown.control->fineId);
  const int detune = TuningDetune(coarse.GetRangeMax(), coarse.GetPos(), fine.GetRangeMax(), fine.GetPos());
  // A learned tuning controller combines with the positions the hand left.
  NoteTuningPositions();
  {
    CLockGuard guard(*m_panelLock);
    shown.row->set(g_synth, static_cast<float>(detune));
  }
  ShowReadout(*shown.row);
}

// A learned controller on one tuning slider makes the detune with the other's position.
void CQuilletDlg::NoteTuningPositions() {
  if (m_learn == nullptr) return;
  m_learn->SetCoarseTuningPosition(Slider(kIdCoarseTuning).GetPos());
  m_learn->SetFineTuningPosition(Slider(kIdFineTuning).GetPos());
}

void CQuilletDlg::OnChoiceButton(UINT id) {
  const ShownRow shown = RowOfItem(static_cast<int>(id));
  if (shown.row == nullptr || shown.button < 0) return;
  const int code = shown.row->control.codes[static_cast<size_t>(shown.button)];
  shown.row->set(g_synth, static_cast<float>(code));
  ShowChoiceEffects(*shown.control, code);
}

void CQuilletDlg::ShowChoiceEffects(const ParameterControl& view, int code) {
  if (view.oscillator >= 0) ShowOscWaveform(view.oscillator, code);
  if (view.voiceMode) ShowVoiceMode(code);
}

// Only the controls that matter to the chosen waveform stay enabled; positions and
// engine values of the others are kept. Sine and noise have no partials to leave out.
void CQuilletDlg::ShowOscWaveform(int osc, int waveform) {
  const BOOL limits = waveform != kWaveSine && waveform != kWaveNoise ? TRUE : FALSE;
  GetDlgItem(osc == 0 ? kIdOsc1BandLimitOff : kIdOsc2BandLimitOff)->EnableWindow(limits);
  GetDlgItem(osc == 0 ? kIdOsc1BandLimitOn : kIdOsc2BandLimitOn)->EnableWindow(limits);
  Slider(osc == 0 ? kIdOsc1PulseWidth : kIdOsc2PulseWidth)
      .EnableWindow(waveform == kWavePulse ? TRUE : FALSE);
  Slider(osc == 0 ? kIdOsc1PwmRate : kIdOsc2PwmRate).EnableWindow(waveform == kWavePwm ? TRUE : FALSE);
  Slider(osc == 0 ? kIdOsc1PwmDepth : kIdOsc2PwmDepth).EnableWindow(waveform == kWavePwm ? TRUE : FALSE);
}

// The same for the voice mode: classic greys the voice pool's controls, the other
// modes classic's own; and the output volume shows the level the mode plays at.
void CQuilletDlg::ShowVoiceMode(int code) {
  const bool classic = VoiceModeOf(code) == kVoiceClassic;
  const auto enable = [&](int id, HeardIn heardIn) {
    if (id != 0 && heardIn != HeardIn::kEveryMode)
      GetDlgItem(id)->EnableWindow((heardIn == HeardIn::kClassic) == classic ? TRUE : FALSE);
  };
  for (const SoundParameter& row : SoundParameters()) {
    if (const ParameterControl* view = ControlOfRow(row)) {
      enable(view->id, view->heardIn);
      enable(view->fineId, view->heardIn);
    }
  }
  for (const NonParameterControl& control : NonParameterControls()) enable(control.id, control.heardIn);
  ShowVolume();
}
