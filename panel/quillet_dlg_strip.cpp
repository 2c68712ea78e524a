// The piano strip under the panel: it shows the keys the note rules count as
// sounding, whoever played them, and a click plays a key as the computer keyboard
// does, through the same way to the rules.
#include "panel/piano_keys.h"
#include "panel/quillet_dlg.h"

void CQuilletDlg::ShowStripKeys() {
  const int lowest = StripLowestNote(m_octaveShift);
  m_pianoStrip.SetKeys(lowest, lowest + (kStripHighestNote - kStripLowestNote));
  m_pianoStrip.SetMark(kMiddleC, NoteName(kMiddleC).c_str());
}

void CQuilletDlg::FollowSoundingKeys() {
  if (m_readKeys == nullptr) return;
  const KeySet keys = m_readKeys(m_keysContext);
  m_pianoStrip.SetLit(keys.words);
}

void CQuilletDlg::OnStripKeyDown() {
  OnStripKeyUp();
  m_stripNote = m_pianoStrip.GetPressedNote();
  if (m_stripNote >= 0 && m_playNote != nullptr) m_playNote(m_playContext, m_stripNote, kKeyVelocity);
}

// Also when another window becomes active: the release may then never come here.
void CQuilletDlg::OnStripKeyUp() {
  if (m_stripNote < 0) return;
  if (m_playNote != nullptr) m_playNote(m_playContext, m_stripNote, 0);
  m_stripNote = -1;
}
