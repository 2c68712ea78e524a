// Playing the panel without a mouse or a MIDI keyboard: the computer keyboard as a
// piano, and MIDI learn, which lets any controller move any slider or choice group.
// Both go through what a player could already send: notes to the note rules, and
// the engine calls that moving a control makes.
#include <iterator>
#include <string>

#include "engine/parameters.h"
#include "engine/synth_engine.h"
#include "panel/learnable_controls.h"
#include "panel/midi_learn_settings.h"
#include "panel/panel_ids.h"
#include "panel/parameter_controls.h"
#include "panel/piano_keys.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/menu.h"
#include "platform/ui/popup_menu.h"

namespace {

// Every key stays inside MIDI's 0..127.
constexpr int kLowestShift = -(kLowestPianoNote / 12);
constexpr int kHighestShift = (127 - kHighestPianoNote) / 12;

constexpr UINT kLearnCommand = 1;
constexpr UINT kForgetCommand = 2;

}  // namespace

void CQuilletDlg::PlayKeysThrough(PlayNote play, void* context) {
  m_playNote = play;
  m_playContext = context;
}

void CQuilletDlg::SetKeyboardPlays(bool plays) {
  if (!plays) ReleaseKeyboardNotes();
  m_keyboardPlays = plays;
  if (m_hWnd == nullptr) return;
  if (CMenu* menu = GetMenu()) menu->CheckMenuItem(kIdKeyboardPlays, plays ? MF_CHECKED : MF_UNCHECKED);
  UpdateTitle();
}

// The item has toggled its own check mark; the panel's state is what counts.
void CQuilletDlg::OnKeyboardPlaysCommand() { SetKeyboardPlays(!m_keyboardPlays); }

BOOL CQuilletDlg::PreTranslateMessage(MSG* message) {
  if (!m_keyboardPlays || (message->message != WM_KEYDOWN && message->message != WM_KEYUP)) return FALSE;
  return PlayKey(message->message, static_cast<int>(message->wParam), (message->lParam & kKeyRepeatFlag) != 0)
             ? TRUE
             : FALSE;
}

// True when the key is the keyboard's: a piano key or an octave key.
bool CQuilletDlg::PlayKey(UINT message, int keyCode, bool repeat) {
  if (keyCode == kKeypadMinus || keyCode == kKeypadPlus) {
    if (message == WM_KEYDOWN && !repeat) {
      const int shift = m_octaveShift + (keyCode == kKeypadPlus ? 1 : -1);
      if (shift >= kLowestShift && shift <= kHighestShift) m_octaveShift = shift;
      ShowStripKeys();
    }
    return true;
  }
  const int note = NoteOfKey(keyCode);
  if (note < 0 || keyCode < 0 || keyCode >= static_cast<int>(std::size(m_keyNote))) return false;
  if (repeat) return true;  // the keyboard's auto-repeat retriggers nothing
  int& held = m_keyNote[keyCode];
  if (message == WM_KEYDOWN) {
    if (held >= 0) return true;
    held = note + 12 * m_octaveShift;
    if (m_playNote != nullptr) m_playNote(m_playContext, held, kKeyVelocity);
  } else if (held >= 0) {
    // The note the key started, whatever the octave is now.
    if (m_playNote != nullptr) m_playNote(m_playContext, held, 0);
    held = -1;
  }
  return true;
}

void CQuilletDlg::ReleaseKeyboardNotes() {
  for (int& held : m_keyNote) {
    if (held < 0) continue;
    if (m_playNote != nullptr) m_playNote(m_playContext, held, 0);
    held = -1;
  }
}

// Another window has the keyboard now: its key releases will not come here.
void CQuilletDlg::OnActivate(UINT state, CWnd* other, BOOL minimised) {
  if (state == WA_INACTIVE) {
    ReleaseKeyboardNotes();
    OnStripKeyUp();
  }
  CDialog::OnActivate(state, other, minimised);
}

void CQuilletDlg::UpdateTitle() {
  std::string title = m_baseTitle;
  if (m_keyboardPlays) title += " (keyboard plays notes)";
  if (m_learn != nullptr && m_learn->Learning() != MidiLearn::kNone) {
    title += " - move a MIDI controller for ";
    title += LearnableControls()[static_cast<size_t>(m_learn->Learning())].name;
  }
  SetWindowText(title.c_str());
}

void CQuilletDlg::UseMidiLearn(MidiLearn* learn, const char* organisation, const char* application) {
  m_learn = learn;
  m_settingsOrganisation = organisation;
  m_settingsApplication = application;
}

void CQuilletDlg::OnContextMenu(CWnd* window, CPoint point) {
  const int control = window != nullptr ? LearnableIndexOfItem(window->GetDlgCtrlID()) : -1;
  if (m_learn == nullptr || control < 0) return;
  CPopupMenu menu;
  menu.AppendMenu(MF_STRING, kLearnCommand, "Learn MIDI controller");
  const int controller = m_learn->ControllerOf(control);
  if (controller != MidiLearn::kNone) {
    const std::string forget = "Forget MIDI controller (CC " + std::to_string(controller) + ")";
    menu.AppendMenu(MF_STRING, kForgetCommand, forget.c_str());
  }
  switch (menu.TrackPopupMenu(TPM_RETURNCMD, point.x, point.y, this)) {
    case kLearnCommand:
      m_learn->BeginLearning(control);
      break;
    case kForgetCommand:
      m_learn->Forget(control);
      SaveLearned();
      break;
    default:
      break;
  }
  UpdateTitle();
}

void CQuilletDlg::SaveLearned() {
  if (m_settingsOrganisation != nullptr && m_settingsApplication != nullptr) {
    SaveMidiLearn(m_settingsOrganisation, m_settingsApplication, *m_learn);
  }
}

void CQuilletDlg::FollowLearned() {
  if (m_learn == nullptr) return;
  const LearnedChanges changes = m_learn->TakeChanges();
  if (changes.assignments) {
    SaveLearned();
    UpdateTitle();
  }
  const int count = static_cast<int>(LearnableControls().size());
  for (int control = 0; control < count; ++control) {
    if (changes.Moved(control)) ShowLearnedPosition(control, m_learn->MovedPosition(control));
  }
}

// The control shows the position the controller chose, quietly: the engine has it already.
void CQuilletDlg::ShowLearnedPosition(int control, int position) {
  const LearnableControl& entry = LearnableControls()[static_cast<size_t>(control)];
  if (entry.kind == LearnableKind::kSlider) {
    SendDlgItemMessage(entry.id, TBM_SETPOS, TRUE, position);
    if (entry.id == kIdPitch) {
      CLockGuard guard(*m_panelLock);
      ShowFrequency();
    }
    if (entry.id == kIdVolume) ShowVolumeReadout();
    if (entry.row != nullptr) ShowReadout(*entry.row);
    return;
  }
  for (int button = 0; button <= entry.maximum; ++button) {
    CheckDlgButton(entry.buttons[button], button == position ? BST_CHECKED : BST_UNCHECKED);
  }
  ShowChoiceEffects(*ControlOfRow(*entry.row), entry.row->control.codes[static_cast<size_t>(position)]);
}
