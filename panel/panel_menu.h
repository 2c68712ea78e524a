#pragma once
// The panel's menu bar (menu resource 103): the Sound menu with New, Open…, Save,
// Save As…, the factory bank, whose items the panel adds at initialisation, and Undo
// Program Change; the Play menu with the computer keyboard's item.
#include "platform/ui/menu.h"

const MenuTemplate& PanelMenu();
// The Sound menu's position on the bar, and the bank's within the Sound menu.
inline constexpr int kSoundMenuPosition = 0;
inline constexpr int kBankMenuPosition = 5;
