// The Help menu: the keyboard shortcuts, read from the menu's and the keyboard's
// tables; the manual page as the build rendered it; and About, with the status
// line's words for what is in use now. Each in a text window beside the panel.
#include <string>

#include "panel/panel_ids.h"
#include "panel/panel_menu.h"
#include "panel/quillet_dlg.h"
#include "panel/shortcut_list.h"
#include "platform/ui/text_window.h"

void CQuilletDlg::OnHelpShortcuts() {
  ShowTextWindow(this, "Keyboard Shortcuts", ShortcutListText(PanelMenu(), kIdKeyboardPlays));
}

void CQuilletDlg::OnHelpManual() {
  if (m_manual != nullptr) ShowTextWindow(this, "Tinkertone Manual", m_manual);
}

void CQuilletDlg::OnHelpAbout() {
  ShowStatus();
  const std::string text = std::string("Tinkertone ") + TINKERTONE_VERSION + "\n" + TINKERTONE_DESCRIPTION +
                           "\n\nLicence: " + TINKERTONE_LICENCE + "\nHome page: " + TINKERTONE_HOMEPAGE +
                           "\n\nIn use: " + m_statusText + "\n";
  ShowTextWindow(this, "About Tinkertone", text);
}
