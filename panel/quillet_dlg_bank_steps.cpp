// Stepping through the factory bank with the panel's Previous and Next buttons (and
// their Sound menu items): each opens its preset as the Bank menu does. The steps
// wrap, so that either button alone reaches every sound; gaps in the bank are passed.
#include "panel/panel_ids.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/menu.h"
#include "presets/preset_bank.h"

void CQuilletDlg::OnPreviousPreset() {
  if (const std::optional<size_t> program = SteppedProgram(-1)) OpenBankProgram(*program);
}

void CQuilletDlg::OnNextPreset() {
  if (const std::optional<size_t> program = SteppedProgram(+1)) OpenBankProgram(*program);
}

// step: +1 for the next, -1 for the previous.
std::optional<size_t> CQuilletDlg::SteppedProgram(int step) const {
  const size_t count = m_bank != nullptr ? m_bank->sounds.size() : 0;
  if (count == 0) return std::nullopt;
  // With none opened yet, a step from just outside the ends: Next gives the first, Previous the last.
  size_t program = m_bankProgram ? *m_bankProgram : (step > 0 ? count - 1 : 0);
  for (size_t tried = 0; tried < count; ++tried) {
    program = step > 0 ? (program + 1) % count : (program + count - 1) % count;
    if (BankPreset(program) != nullptr) return program;
  }
  return std::nullopt;
}

void CQuilletDlg::EnableBankSteps(bool any) {
  GetDlgItem(kIdPreviousPreset)->EnableWindow(any ? TRUE : FALSE);
  GetDlgItem(kIdNextPreset)->EnableWindow(any ? TRUE : FALSE);
  if (CMenu* menu = GetMenu()) {
    menu->EnableMenuItem(kIdSoundPreviousPreset, any ? MF_ENABLED : MF_GRAYED);
    menu->EnableMenuItem(kIdSoundNextPreset, any ? MF_ENABLED : MF_GRAYED);
  }
}
