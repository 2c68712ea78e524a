#pragma once
// Help > Keyboard Shortcuts: every shortcut of the menu's items, read from its
// template, the keys that open the menu bar, and the computer keyboard's notes,
// read from its table, one line each.
#include <string>

#include "platform/ui/menu.h"

// keyboardItem: the menu's command that turns the computer keyboard's playing on.
std::string ShortcutListText(const MenuTemplate& menu, UINT keyboardItem);
