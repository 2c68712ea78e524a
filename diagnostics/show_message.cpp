#include "diagnostics/show_message.h"

#include <string>

#include "diagnostics/string_table.h"
#include "platform/message_box/message_box.h"

namespace {

std::string AsSentence(std::string words) {
  if (words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
  const char last = words.back();
  if (last != '.' && last != '!' && last != '?') words += '.';
  return words;
}

}  // namespace

void ShowMessageById(unsigned id) { ShowMessageById(id, ""); }

void ShowMessageById(unsigned id, const char* reason) {
  const std::string text = LoadStringById(id);
  if (text.empty()) return;
  if (reason == nullptr || reason[0] == '\0') {
    ShowAppMessageBox(text.c_str());
  } else {
    ShowAppMessageBox((text + "\n" + AsSentence(reason)).c_str());
  }
}
