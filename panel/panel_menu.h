#pragma once
// The panel's menu bar (menu resource 103): the Sound menu with New, Open…, Save,
// Save As…, the factory bank, whose items the panel adds at initialisation, its
// previous and next preset, and Undo Program Change; the Play menu with the computer
// keyboard's item; the MIDI menu with the channel heard, the bend range (radio items)
// and Panic; the Help menu with the keyboard shortcuts, the manual and About.
#include "platform/ui/menu.h"

const MenuTemplate& PanelMenu();
// The Sound menu's position on the bar, and the bank's within the Sound menu.
inline constexpr int kSoundMenuPosition = 0;
inline constexpr int kBankMenuPosition = 5;
// The MIDI menu's position on the bar, and the Bend Range's within it.
inline constexpr int kMidiMenuPosition = 2;
inline constexpr int kBendRangeMenuPosition = 1;
