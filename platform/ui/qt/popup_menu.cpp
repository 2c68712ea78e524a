/*
 * Each tracking call builds a fresh QMenu from the recorded items, runs it modally at the given
 * point, and hands the chosen id back or sends it to the owner as WM_COMMAND.
 */
#include "platform/ui/popup_menu.h"

#include <QAction>
#include <QMenu>

#include "platform/ui/qt/native_window.h"
#include "platform/ui/wnd.h"

BOOL CPopupMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
  m_items.push_back({flags, id, text != nullptr ? text : ""});
  return TRUE;
}

UINT CPopupMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) {
  if (owner == nullptr || owner->m_hWnd == nullptr) return 0;
  QMenu menu(owner->m_hWnd->Widget());
  for (const Item& item : m_items) {
    if ((item.flags & MF_SEPARATOR) != 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromUtf8(item.text.c_str()));
    action->setData(QVariant::fromValue<qulonglong>(item.id));
    action->setEnabled((item.flags & MF_GRAYED) == 0);
  }
  QAction* chosen = menu.exec(QPoint(x, y));
  // A dismissed menu and an item whose id is 0 both give 0 here, so neither sends a command.
  const UINT id = chosen != nullptr ? static_cast<UINT>(chosen->data().toULongLong()) : 0;
  if ((flags & TPM_RETURNCMD) != 0) return id;
  if (id == 0) return FALSE;
  owner->SendMessage(WM_COMMAND, MakeCommandParam(id, BN_CLICKED), 0);
  return TRUE;
}
