#pragma once
// A dialog's menu: a menu bar above the dialog's items, made from the menu resource
// its template names (DialogTemplate::menu), the way a dialog resource names its
// menu. It always stays inside the window, also on desktops with a global menu bar,
// and is 11 dialog units high: a template point (x, y) of a dialog with a menu lies
// at (x, y + 11) of a window of cx by cy + 11 units.
//
//   static const MenuItemTemplate kSound[] = {
//       {"&New\tCtrl+N", kIdNew, MF_STRING},
//       {nullptr, 0, MF_SEPARATOR},
//       {"&Bank", 0, MF_POPUP, kBank, std::size(kBank)}};
//   static const MenuItemTemplate kBar[] = {{"&Sound", 0, MF_POPUP, kSound, std::size(kSound)}};
//   static const MenuTemplate kMenu = {kBar, std::size(kBar)};
//   RegisterMenuResource(103, &kMenu);  // then a template with menu = 103 shows it
//
// Texts: "&x" is the mnemonic (Alt+x on the bar), "&&" a plain "&"; what follows a tab
// is the item's shortcut, shown beside it and bound while the dialog is active
// ("Ctrl+Shift+S", "F5"). Assistive technology reads an item by its text without the
// mnemonic's "&" and without the shortcut, and offers the shortcut as its key.
//
// Choosing an item (mouse, keys, its shortcut) sends WM_COMMAND with code 0 and the
// item's id to the dialog, after its menu has closed: map it with ON_COMMAND(id, ...).
// An item with MF_CHECKABLE toggles its check mark first, as an auto check box does.
// Items with MF_RADIOCHECK next to each other in one menu are one group, as radio
// buttons are: choosing one checks it and clears the others first; an item appended
// right after the group's last joins it.
//
// Keyboard: F10, or Alt pressed and released alone, opens the first menu of the bar
// on its first item; the arrow keys move (Right opens a submenu), Enter chooses and
// Escape closes.
#include "platform/ui/win_defs.h"

constexpr UINT MF_STRING = 0x0u;
constexpr UINT MF_ENABLED = 0x0u;
constexpr UINT MF_UNCHECKED = 0x0u;
constexpr UINT MF_GRAYED = 0x1u;        // shown, not choosable
constexpr UINT MF_CHECKED = 0x8u;       // shows a check mark
constexpr UINT MF_POPUP = 0x10u;        // opens a submenu
constexpr UINT MF_RADIOCHECK = 0x200u;  // one of a group: choosing it checks it alone
constexpr UINT MF_SEPARATOR = 0x800u;
constexpr UINT MF_CHECKABLE = 0x1000u;  // toggles its check mark when chosen
constexpr UINT kMenuItemNotFound = 0xFFFFFFFFu;

struct MenuItemTemplate {
  const char* text;  // nullptr for a separator
  UINT id;           // the command; 0 for a submenu or a separator
  UINT flags;
  const MenuItemTemplate* items = nullptr;  // MF_POPUP: the submenu's items
  int itemCount = 0;
};

struct MenuTemplate {
  const MenuItemTemplate* items;  // the bar's menus
  int itemCount;
};

// Makes the menu (which must outlive every dialog showing it) available under
// resourceId. Returns 1, or 0 for a null template.
BOOL RegisterMenuResource(UINT resourceId, const MenuTemplate* menuTemplate);
const MenuTemplate* FindMenuResource(UINT resourceId);

// A menu bar or a menu of a dialog that is running; the dialog owns it, and it goes
// with the dialog's window. Items are found by their command id, in submenus too.
class CMenu {
 public:
  HMENU m_hMenu = nullptr;

  int GetMenuItemCount() const;
  // The submenu at position, nullptr when that item opens none.
  CMenu* GetSubMenu(int position) const;
  // The command id at position; kMenuItemNotFound for a submenu or past the end.
  UINT GetMenuItemID(int position) const;
  // Adds an item at the end (flags as in the template; MF_POPUP is not offered here).
  BOOL AppendMenu(UINT flags, UINT id, const char* text);
  // Removes every item.
  void RemoveAllItems();
  // Removes the item with the command id, here or in a submenu; FALSE when none has it.
  BOOL DeleteMenu(UINT id);
  // MF_CHECKED or MF_UNCHECKED; an item given a check mark becomes checkable.
  // Both return the previous state, or kMenuItemNotFound.
  UINT CheckMenuItem(UINT id, UINT check);
  UINT EnableMenuItem(UINT id, UINT enable);  // MF_ENABLED or MF_GRAYED
  // Checks the item check and clears every other item with an id in first..last;
  // FALSE, changing nothing, when no item has the id check.
  BOOL CheckMenuRadioItem(UINT first, UINT last, UINT check);
  // MF_CHECKED and MF_GRAYED as they stand, or kMenuItemNotFound.
  UINT GetMenuState(UINT id) const;
  // The item's text as given, shortcut included; its length, 0 when not found.
  int GetMenuString(UINT id, char* buffer, int bufferSize) const;
};
