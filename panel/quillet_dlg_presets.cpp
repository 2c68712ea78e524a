// The Sound menu: New, Open…, Save, Save As… and the factory bank, the window's
// title, and the question before an ending would lose unsaved changes. Opening a
// preset applies its values through the engine's setters, as the controls do, and
// then shows them on the controls without their handlers' engine calls.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "panel/panel_ids.h"
#include "panel/panel_menu.h"
#include "panel/quillet_dlg.h"
#include "panel/slider_mapping.h"
#include "platform/message_box/message_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/question_box.h"
#include "presets/preset.h"
#include "presets/preset_bank.h"

namespace {

constexpr const char* kProgramTitle = "Tinkertone";

// Each group's radio buttons by the code they stand for.
constexpr int kOsc1WaveformIds[] = {kIdOsc1Sine,  kIdOsc1Sawtooth, kIdOsc1Triangle,
                                    kIdOsc1Pulse, kIdOsc1Pwm,      kIdOsc1Noise};
constexpr int kOsc2WaveformIds[] = {kIdOsc2Sine,  kIdOsc2Sawtooth, kIdOsc2Triangle,
                                    kIdOsc2Pulse, kIdOsc2Pwm,      kIdOsc2Noise};
constexpr int kLfoShapeIds[] = {kIdLfoSine, kIdLfoSquare, kIdLfoRampUp, kIdLfoRampDown, kIdLfoSampleAndHold};
constexpr int kLfoDestinationIds[] = {kIdLfoToNone, kIdLfoToAmplitude, kIdLfoToFrequency};

// A name as a menu shows it: "&" is no mnemonic.
std::string MenuText(const std::string& name) {
  std::string text;
  for (char c : name) {
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

FileDialogRequest PresetDialog(bool save, const std::string& start) {
  return {save, save ? "Save Preset" : "Open Preset", "Tinkertone presets", kPresetExtension + 1, start};
}

}  // namespace

void CQuilletDlg::SetPresetBank(const PresetBank* bank) { m_bank = bank; }

void CQuilletDlg::OpenAtStart(std::string path) { m_startPreset = std::move(path); }

// The starting sound counts as opened: from here on a change is measured from it.
void CQuilletDlg::BeginSoundTracking() {
  const Preset start = StartingPreset();
  m_presetName = start.name;
  m_presetPath.clear();
  m_savedValues = CaptureSoundValues(g_synth);
  FillBankMenu();
  if (!m_startPreset.empty()) OpenPresetFile(m_startPreset);
}

void CQuilletDlg::FillBankMenu() {
  CMenu* bar = GetMenu();
  CMenu* sound = bar != nullptr ? bar->GetSubMenu(kSoundMenuPosition) : nullptr;
  CMenu* bank = sound != nullptr ? sound->GetSubMenu(kBankMenuPosition) : nullptr;
  if (bank == nullptr) return;
  bank->RemoveAllItems();
  bool any = false;
  const size_t count = m_bank != nullptr ? m_bank->sounds.size() : 0;
  for (size_t program = 0; program < count && program <= kIdBankLast - kIdBankFirst; ++program) {
    const std::optional<BankSound>& sound = m_bank->sounds[program];
    if (!sound) continue;
    // The program number as the file and a Program Change give it: "05 Siren".
    char number[8];
    std::snprintf(number, sizeof number, "%02zu ", program);
    bank->AppendMenu(MF_STRING, kIdBankFirst + static_cast<UINT>(program),
                     (number + MenuText(sound->preset.name)).c_str());
    any = true;
  }
  if (!any) bank->AppendMenu(MF_GRAYED, 0, "No factory presets found");
}

void CQuilletDlg::OnSoundNew() {
  const Preset start = StartingPreset();
  {
    CLockGuard guard(*m_panelLock);
    ApplySoundValues(g_synth, start.values);
  }
  ShowStartingControls();
  Opened(start.name, std::string());
}

void CQuilletDlg::OnSoundOpen() {
  std::string path;
  if (AskFilePath(this, PresetDialog(false, m_presetPath), &path)) OpenPresetFile(path);
}

void CQuilletDlg::OnSoundSave() { SaveCurrent(); }

void CQuilletDlg::OnSoundSaveAs() { SaveAs(); }

void CQuilletDlg::OnBankPreset(UINT id) {
  const size_t program = id - kIdBankFirst;
  if (m_bank == nullptr || program >= m_bank->sounds.size() || !m_bank->sounds[program]) return;
  const Preset& preset = m_bank->sounds[program]->preset;
  ApplyAndShow(preset.values);
  // A factory preset has no file of its own to save to.
  Opened(preset.name, std::string());
}

bool CQuilletDlg::OpenPresetFile(const std::string& path) {
  const PresetRead read = ReadPresetFile(path);
  if (!read.ok) {
    ShowAppMessageBox(("Cannot open the preset " + read.error).c_str());
    return false;
  }
  ApplyAndShow(read.preset.values);
  Opened(read.preset.name, path);
  if (!read.warnings.empty()) {
    std::string text = "The preset opened; what this version does not know was skipped:";
    for (const std::string& warning : read.warnings) text += "\n" + warning;
    ShowAppMessageBox(text.c_str());
  }
  return true;
}

void CQuilletDlg::ApplyAndShow(const SoundValues& values) {
  {
    CLockGuard guard(*m_panelLock);
    ApplySoundValues(g_synth, values);
  }
  ShowSoundValues();
}

void CQuilletDlg::Opened(const std::string& name, const std::string& path) {
  m_presetName = name;
  m_presetPath = path;
  m_savedValues = CaptureSoundValues(g_synth);
  m_named = true;
  ShowTitle();
}

bool CQuilletDlg::SaveCurrent() {
  if (m_presetPath.empty()) return SaveAs();
  return SaveTo(m_presetPath, m_presetName);
}

bool CQuilletDlg::SaveAs() {
  const std::string start = m_presetPath.empty() ? m_presetName + kPresetExtension : m_presetPath;
  std::string path;
  if (!AskFilePath(this, PresetDialog(true, start), &path)) return false;
  // A new file names the sound it holds.
  return SaveTo(path, PresetNameOfFile(path));
}

bool CQuilletDlg::SaveTo(const std::string& path, const std::string& name) {
  const Preset preset{name, CaptureSoundValues(g_synth)};
  std::string error;
  if (WritePresetFile(path, preset, &error) == 0) {
    ShowAppMessageBox(("Cannot save the preset: " + error).c_str());
    return false;
  }
  m_presetName = name;
  m_presetPath = path;
  m_savedValues = preset.values;
  m_named = true;
  ShowTitle();
  return true;
}

bool CQuilletDlg::HasUnsavedChanges() const { return CaptureSoundValues(g_synth) != m_savedValues; }

void CQuilletDlg::NoteSoundChange() {
  if (!m_named && HasUnsavedChanges()) m_named = true;
  ShowTitle();
}

// The title's own part; UpdateTitle adds what the keyboard and MIDI learn are doing.
void CQuilletDlg::ShowTitle() {
  std::string title = kProgramTitle;
  if (m_named) title = (HasUnsavedChanges() ? "*" : "") + m_presetName + " - " + kProgramTitle;
  if (title == m_baseTitle) return;
  m_baseTitle = title;
  UpdateTitle();
}

bool CQuilletDlg::MayEnd() {
  if (!m_panelLock || !HasUnsavedChanges()) return true;
  const std::string text = "Save the changes to " + m_presetName + " before closing?";
  switch (AskSaveDiscardCancel(this, text.c_str())) {
    case IDYES:
      return SaveCurrent();
    case IDNO:
      return true;
    default:
      return false;
  }
}

// Moves every control of a sound value to what the engine holds. Setting a check or
// a position does not notify, so no handler runs and the engine keeps its values
// until a control is moved; the waveform's effect on its sliders is the handler's.
void CQuilletDlg::ShowSoundValues() {
  const auto showChoice = [this](const int* ids, int count, int code) {
    for (int i = 0; i < count; ++i) CheckDlgButton(ids[i], i == code ? BST_CHECKED : BST_UNCHECKED);
  };
  for (int osc = 0; osc < 2; ++osc) {
    const int waveform = g_synth.GetOscWaveform(osc);
    showChoice(osc == 0 ? kOsc1WaveformIds : kOsc2WaveformIds, 6, waveform);
    ShowOscWaveform(osc, waveform);
  }
  showChoice(kLfoShapeIds, 5, g_synth.GetLfoWaveform());
  showChoice(kLfoDestinationIds, 3, g_synth.GetLfoDestination());

  const auto showVertical = [](CSliderCtrl& slider, float value) {
    const int maximum = slider.GetRangeMax();
    slider.SetPos(NearestPosition(slider.GetRangeMin(), maximum, value,
                                  [maximum](int p) { return VerticalSliderValue(maximum, p); }));
  };
  const auto showPan = [](CSliderCtrl& slider, float value) {
    slider.SetPos(NearestPosition(slider.GetRangeMin(), slider.GetRangeMax(), value, PanSliderValue));
  };
  showVertical(m_osc1Level, g_synth.GetOscLevel(0));
  showVertical(m_osc2Level, g_synth.GetOscLevel(1));
  showPan(m_osc1Pan, g_synth.GetOscPan(0));
  showPan(m_osc2Pan, g_synth.GetOscPan(1));
  showVertical(m_osc1PulseWidth, g_synth.GetOscPulseWidth(0));
  showVertical(m_osc2PulseWidth, g_synth.GetOscPulseWidth(1));
  showVertical(m_osc1PwmRate, g_synth.GetOscPwmRate(0));
  showVertical(m_osc2PwmRate, g_synth.GetOscPwmRate(1));
  showVertical(m_osc1PwmDepth, g_synth.GetOscPwmDepth(0));
  showVertical(m_osc2PwmDepth, g_synth.GetOscPwmDepth(1));
  showVertical(m_lfoRate, g_synth.GetLfoRate());
  showVertical(m_lfoDepth, g_synth.GetLfoDepth());
  const TuningPositions tuning =
      TuningPositionsFor(g_synth.GetDetune(), m_coarseTuning.GetRangeMax(), m_fineTuning.GetRangeMax());
  m_coarseTuning.SetPos(tuning.coarse);
  m_fineTuning.SetPos(tuning.fine);
  NoteTuningPositions();
}

// A learned controller on one tuning slider makes the detune with the other's position.
void CQuilletDlg::NoteTuningPositions() {
  if (m_learn == nullptr) return;
  m_learn->SetCoarseTuningPosition(m_coarseTuning.GetPos());
  m_learn->SetFineTuningPosition(m_fineTuning.GetPos());
}

// The controls of the sound values exactly as initialisation leaves them.
void CQuilletDlg::ShowStartingControls() {
  ShowSoundValues();
  m_osc1PulseWidth.SetPos(VerticalSliderPosition(1.0, g_synth.GetOscPulseWidth(0)));
  m_osc1PwmRate.SetPos(VerticalSliderPosition(4.0, g_synth.GetOscPwmRate(0)));
  m_osc1PwmDepth.SetPos(VerticalSliderPosition(1.0, g_synth.GetOscPwmDepth(0)));
  m_osc2PulseWidth.SetPos(VerticalSliderPosition(1.0, g_synth.GetOscPulseWidth(1)));
  m_osc2PwmRate.SetPos(VerticalSliderPosition(4.0, g_synth.GetOscPwmRate(1)));
  m_osc2PwmDepth.SetPos(VerticalSliderPosition(1.0, g_synth.GetOscPwmDepth(1)));
  m_lfoRate.SetPos(VerticalSliderPosition(20.0, g_synth.GetLfoRate()));
  m_lfoDepth.SetPos(VerticalSliderPosition(1.0, g_synth.GetLfoDepth()));
  m_osc1Pan.SetPos(PanSliderPosition(g_synth.GetOscPan(0)));
  m_osc2Pan.SetPos(PanSliderPosition(g_synth.GetOscPan(1)));
  m_osc1Level.SetPos(VerticalSliderPosition(2.0, g_synth.GetOscLevel(0)));
  m_osc2Level.SetPos(VerticalSliderPosition(2.0, g_synth.GetOscLevel(1)));
  m_coarseTuning.SetPos(m_coarseTuning.GetRangeMax() / 2);
  m_fineTuning.SetPos(m_fineTuning.GetRangeMax() / 2);
  NoteTuningPositions();
}
