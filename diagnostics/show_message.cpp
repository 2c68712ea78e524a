#include "diagnostics/show_message.h"

#include "diagnostics/string_table.h"
#include "platform/message_box/message_box.h"

void ShowMessageById(unsigned id) {
  const char* text = LoadStringById(id);
  if (text[0] != '\0') ShowAppMessageBox(text);
}
