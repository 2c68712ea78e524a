#include "panel/shortcut_list.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "panel/piano_keys.h"

namespace {

using Line = std::pair<std::string, std::string>;  // the key, what it does

// "Save &As…\tCtrl+Shift+S" read as "Save As…"; "&&" is a plain "&".
std::string Label(const char* text) {
  std::string label;
  for (const char* c = text; *c != '\0' && *c != '\t'; ++c) {
    if (*c == '&' && c[1] != '\0') ++c;
    label += *c;
  }
  return label;
}

// Each item's shortcut with its place ("Sound > Save"), and the place of keyboardItem.
void ReadItems(const MenuItemTemplate* items, int count, const std::string& path, UINT keyboardItem,
               std::vector<Line>* lines, std::string* keyboardPath) {
  for (int i = 0; i < count; ++i) {
    const MenuItemTemplate& item = items[i];
    if (item.text == nullptr) continue;
    const std::string place = path.empty() ? Label(item.text) : path + " > " + Label(item.text);
    if ((item.flags & MF_POPUP) != 0) {
      ReadItems(item.items, item.itemCount, place, keyboardItem, lines, keyboardPath);
      continue;
    }
    if (item.id == keyboardItem) *keyboardPath = place;
    if (const char* tab = std::strchr(item.text, '\t')) lines->emplace_back(tab + 1, place);
  }
}

void Append(std::string* text, const std::vector<Line>& lines) {
  size_t width = 0;
  for (const Line& line : lines) width = std::max(width, line.first.size());
  for (const Line& line : lines)
    *text += "  " + line.first + std::string(width + 3 - line.first.size(), ' ') + line.second + "\n";
}

}  // namespace

std::string ShortcutListText(const MenuTemplate& menu, UINT keyboardItem) {
  std::vector<Line> menuKeys;
  std::string keyboardPath;
  ReadItems(menu.items, menu.itemCount, "", keyboardItem, &menuKeys, &keyboardPath);
  menuKeys.emplace_back("F10, Alt", "open the menu bar");
  std::string text = "The menus\n";
  Append(&text, menuKeys);

  std::vector<Line> noteKeys;
  for (const PianoKey& key : PianoKeys()) {
    noteKeys.emplace_back(key.label, NoteName(key.note) + " (note " + std::to_string(key.note) + ")");
  }
  noteKeys.emplace_back("Keypad -", "every note key an octave down");
  noteKeys.emplace_back("Keypad +", "every note key an octave up");
  text += "\nThe computer keyboard, while " + keyboardPath + " is on\n";
  Append(&text, noteKeys);
  return text;
}
