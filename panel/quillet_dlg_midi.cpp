// The MIDI menu: the channel heard and the bend range as radio items checked on what
// MIDI input hears, one more item for a range in use that the menu does not list,
// and Panic. What a choice changes, and where it is kept, is the program's hook's.
#include <string>

#include "panel/panel_ids.h"
#include "panel/panel_menu.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/menu.h"

void CQuilletDlg::ShowMidiChoices() {
  CMenu* bar = GetMenu();
  if (bar == nullptr) return;
  if (m_midiMenu.heard == nullptr) {
    for (UINT id = kIdMidiChannelFirst; id <= kIdMidiChannelLast; ++id) bar->EnableMenuItem(id, MF_GRAYED);
    for (UINT id = kIdBendRangeFirst; id <= kIdBendRangeLast; ++id) bar->EnableMenuItem(id, MF_GRAYED);
    bar->EnableMenuItem(kIdMidiPanic, MF_GRAYED);
    return;
  }
  const MidiHeard heard = m_midiMenu.heard(m_midiMenu.context);
  bar->CheckMenuRadioItem(kIdMidiChannelFirst, kIdMidiChannelLast, kIdMidiChannelFirst + heard.channel);

  const UINT range = kIdBendRangeFirst + static_cast<UINT>(heard.bendRange);
  // Made afresh each time: its origin may have changed with its value.
  if (m_unlistedBendRange >= 0) {
    bar->DeleteMenu(kIdBendRangeFirst + static_cast<UINT>(m_unlistedBendRange));
    m_unlistedBendRange = -1;
  }
  CMenu* midi = bar->GetSubMenu(kMidiMenuPosition);
  CMenu* ranges = midi != nullptr ? midi->GetSubMenu(kBendRangeMenuPosition) : nullptr;
  if (bar->GetMenuState(range) == kMenuItemNotFound && ranges != nullptr) {
    const std::string text = std::to_string(heard.bendRange) + " (from " + heard.bendRangeOrigin + ")";
    ranges->AppendMenu(MF_RADIOCHECK, range, text.c_str());
    m_unlistedBendRange = heard.bendRange;
  }
  bar->CheckMenuRadioItem(kIdBendRangeFirst, kIdBendRangeLast, range);
}

void CQuilletDlg::OnMidiChannel(UINT id) {
  if (m_midiMenu.setChannel != nullptr)
    m_midiMenu.setChannel(m_midiMenu.context, static_cast<int>(id - kIdMidiChannelFirst));
  ShowMidiChoices();
  ShowStatus();
}

void CQuilletDlg::OnBendRange(UINT id) {
  if (m_midiMenu.setBendRange != nullptr)
    m_midiMenu.setBendRange(m_midiMenu.context, static_cast<int>(id - kIdBendRangeFirst));
  ShowMidiChoices();
  ShowStatus();
}

// The rules forget the keyboard's held keys with the others: so does the panel, and
// a key still down sends nothing when it comes up.
void CQuilletDlg::OnPanic() {
  if (m_midiMenu.panic != nullptr) m_midiMenu.panic(m_midiMenu.context);
  for (int& held : m_keyNote) held = -1;
}
