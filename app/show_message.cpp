/*
 * Looks a string up by its id and shows it in a message box, or shows nothing when the text is
 * empty.
 */
#include "app/show_message.h"

#include "app/string_table.h"
#include "platform/message_box.h"

void ShowMessageById(unsigned id) {
  const char* text = LoadStringById(id);
  if (text[0] != '\0') ShowAppMessageBox(text);
}
