#pragma once
// A context menu: items appended in order, shown at a screen point, the chosen
// item's id returned. Nothing is kept once TrackPopupMenu returns.
#include <string>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/win_defs.h"

class CWnd;

// Items take menu.h's MF_STRING, MF_GRAYED and MF_SEPARATOR.
constexpr UINT TPM_RETURNCMD = 0x100;

class CPopupMenu {
 public:
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
  // Runs the menu at x, y (screen pixels) over owner's window until an item is chosen
  // or the menu is dismissed. With TPM_RETURNCMD it returns the item's id (0 when
  // none was chosen); otherwise the item is sent to owner as WM_COMMAND and it
  // returns whether one was.
  UINT TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

 private:
  struct Item {
    UINT flags;
    UINT_PTR id;
    std::string text;
  };
  std::vector<Item> m_items;
};
