// The Sound menu: New, Open…, Save, Save As…, the factory bank and Undo Program
// Change, the window's title, the question before an ending or an opening would
// lose unsaved changes, and the bank sound a Program Change chose. Opening a
// preset applies its values through the engine's setters, as the controls do, and
// then shows them on the controls without their handlers' engine calls.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/synth_engine.h"
#include "panel/panel_ids.h"
#include "panel/panel_menu.h"
#include "panel/quillet_dlg.h"
#include "platform/message_box/message_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/question_box.h"
#include "presets/preset.h"
#include "presets/preset_bank.h"
#include "presets/tuning_files.h"

namespace {

constexpr const char* kProgramTitle = "Tinkertone";

// A name as a menu or a static shows it: "&" is no mnemonic.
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
  m_lastSound = m_savedValues;
  // Program Changes from before the panel are no run of its own.
  ProgramSound sound;
  if (m_readPrograms != nullptr && m_readPrograms(m_programsContext, &sound)) m_programsSeen = sound.count;
  FillBankMenu();
  ShowTitle();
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
  EnableBankSteps(any);
}

void CQuilletDlg::OnSoundNew() {
  if (!MayReplaceSound()) return;
  const Preset start = StartingPreset();
  {
    CLockGuard guard(*m_panelLock);
    ApplySoundValues(g_synth, start.values);
  }
  ShowSoundControls(Placement::kStarting);
  PlayTuning(start);
  Opened(start.name, std::string());
}

void CQuilletDlg::OnSoundOpen() {
  if (!MayReplaceSound()) return;
  std::string path;
  if (AskFilePath(this, PresetDialog(false, m_presetPath), &path)) OpenPresetFile(path);
}

void CQuilletDlg::OnSoundSave() { SaveCurrent(); }

void CQuilletDlg::OnSoundSaveAs() { SaveAs(); }

void CQuilletDlg::OnBankPreset(UINT id) { OpenBankProgram(id - kIdBankFirst); }

void CQuilletDlg::OpenBankProgram(size_t program) {
  const Preset* preset = BankPreset(program);
  if (preset == nullptr || !MayReplaceSound()) return;
  ApplyAndShow(preset->values);
  PlayTuning(*preset);
  // A factory preset has no file of its own to save to.
  Opened(preset->name, std::string());
  m_bankProgram = program;
}

const Preset* CQuilletDlg::BankPreset(size_t program) const {
  if (m_bank == nullptr || program >= m_bank->sounds.size() || !m_bank->sounds[program]) return nullptr;
  return &m_bank->sounds[program]->preset;
}

void CQuilletDlg::FollowProgramChanges(ReadProgramSound read, void* context) {
  m_readPrograms = read;
  m_programsContext = context;
}

// At each follow tick. The sound last seen untouched by a Program Change is what
// a run's first one replaced; an edit shows as values other than the program's.
void CQuilletDlg::FollowPrograms() {
  ProgramSound sound;
  if (m_readPrograms == nullptr || !m_readPrograms(m_programsContext, &sound)) return;
  if (sound.count != m_programsSeen) {
    m_programsSeen = sound.count;
    ProgramChosen(sound.program, sound.values);
    return;
  }
  if (m_beforePrograms && sound.values != m_savedValues) EndProgramRun();
  m_lastSound = sound.values;
}

// Opened as the Bank menu opens it, and unsaved: it came from a player's controller,
// and replaced the sound without a question.
void CQuilletDlg::ProgramChosen(int program, const SoundValues& values) {
  const Preset* preset = program >= 0 ? BankPreset(static_cast<size_t>(program)) : nullptr;
  if (preset == nullptr) return;
  if (!m_beforePrograms) {
    m_beforePrograms =
        SoundKept{m_presetName, m_presetPath, m_savedValues, m_lastSound, m_named, m_programSound};
    if (CMenu* menu = GetMenu()) menu->EnableMenuItem(kIdSoundUndoProgramChange, MF_ENABLED);
  }
  m_bankProgram = static_cast<size_t>(program);
  m_presetName = preset->name;
  m_presetPath.clear();
  m_savedValues = values;
  m_lastSound = values;
  m_named = true;
  m_programSound = true;
  ShowTitle();
}

void CQuilletDlg::EndProgramRun() {
  if (!m_beforePrograms) return;
  m_beforePrograms.reset();
  if (CMenu* menu = GetMenu()) menu->EnableMenuItem(kIdSoundUndoProgramChange, MF_GRAYED);
}

// The sound as the run found it: values, name, file and whether it was saved.
void CQuilletDlg::OnUndoProgramChange() {
  if (!m_beforePrograms) return;
  const SoundKept kept = *m_beforePrograms;
  EndProgramRun();
  ApplyAndShow(kept.values);
  m_presetName = kept.name;
  m_presetPath = kept.path;
  m_savedValues = kept.saved;
  m_lastSound = kept.values;
  m_named = kept.named;
  m_programSound = kept.programSound;
  ShowTitle();
}

bool CQuilletDlg::OpenPresetFile(const std::string& path) {
  const PresetRead read = ReadPresetFile(path);
  if (!read.ok) {
    ShowAppMessageBox(("Cannot open the preset " + read.error).c_str());
    return false;
  }
  ApplyAndShow(read.preset.values);
  const std::string tuning = PlayTuning(read.preset);
  Opened(read.preset.name, path);
  std::string text;
  if (!tuning.empty()) text = "The preset opened with equal temperament: " + tuning;
  if (!read.warnings.empty()) {
    if (!text.empty()) text += "\n";
    text += "The preset opened; what this version does not know was skipped:";
    for (const std::string& warning : read.warnings) text += "\n" + warning;
  }
  if (!text.empty()) ShowAppMessageBox(text.c_str());
  return true;
}

std::string CQuilletDlg::PlayTuning(const Preset& preset) {
  std::string error;
  if (::ApplyTuning(g_synth, preset.scalePath, preset.keyboardPath, &error)) {
    m_scalePath = preset.scalePath;
    m_keyboardPath = preset.keyboardPath;
    return "";
  }
  ::ApplyTuning(g_synth, "", "", &error);
  m_scalePath.clear();
  m_keyboardPath.clear();
  return error;
}

void CQuilletDlg::ApplyAndShow(const SoundValues& values) {
  {
    CLockGuard guard(*m_panelLock);
    ApplySoundValues(g_synth, values);
  }
  ShowSoundControls(Placement::kNearest);
}

void CQuilletDlg::Opened(const std::string& name, const std::string& path) {
  EndProgramRun();
  m_presetName = name;
  m_presetPath = path;
  m_savedValues = CaptureSoundValues(g_synth);
  m_lastSound = m_savedValues;
  m_named = true;
  m_programSound = false;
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
  const Preset preset{name, CaptureSoundValues(g_synth), m_scalePath, m_keyboardPath};
  std::string error;
  if (WritePresetFile(path, preset, &error) == 0) {
    ShowAppMessageBox(("Cannot save the preset: " + error).c_str());
    return false;
  }
  EndProgramRun();
  m_presetName = name;
  m_presetPath = path;
  m_savedValues = preset.values;
  m_named = true;
  m_programSound = false;
  ShowTitle();
  return true;
}

bool CQuilletDlg::HasUnsavedChanges() const {
  return m_programSound || CaptureSoundValues(g_synth) != m_savedValues;
}

void CQuilletDlg::NoteSoundChange() {
  if (!m_named && HasUnsavedChanges()) m_named = true;
  ShowTitle();
}

// The title's own part; UpdateTitle adds what the keyboard and MIDI learn are doing.
// The panel names the sound as the title does, the starting sound too.
void CQuilletDlg::ShowTitle() {
  const std::string name = (HasUnsavedChanges() ? "*" : "") + m_presetName;
  const std::string shown = MenuText(name);  // a static's "&" is a mnemonic too
  if (shown != m_soundNameText) {
    m_soundNameText = shown;
    m_soundName.SetWindowText(shown.c_str());
  }
  std::string title = kProgramTitle;
  if (m_named) title = name + " - " + kProgramTitle;
  if (title == m_baseTitle) return;
  m_baseTitle = title;
  UpdateTitle();
}

bool CQuilletDlg::MayEnd() { return MayLoseSound("closing"); }

bool CQuilletDlg::MayReplaceSound() { return MayLoseSound("opening another sound"); }

bool CQuilletDlg::MayLoseSound(const char* before) {
  if (!m_panelLock || !HasUnsavedChanges()) return true;
  const std::string text = "Save the changes to " + m_presetName + " before " + before + "?";
  switch (AskSaveDiscardCancel(this, text.c_str())) {
    case IDYES:
      return SaveCurrent();
    case IDNO:
      return true;
    default:
      return false;
  }
}
