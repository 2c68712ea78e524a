#include "platform/ui/cmd_target.h"

const MessageMap* CCmdTarget::GetThisMessageMap() {
  static const MessageMapEntry kEntries[] = {MessageMapEntry{0, 0, 0, nullptr}};
  static const MessageMap kMap = {nullptr, kEntries};
  return &kMap;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

bool CCmdTarget::DispatchMapped(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  for (const MessageMap* map = GetMessageMap(); map != nullptr;
       map = map->base != nullptr ? map->base() : nullptr) {
    for (const MessageMapEntry* entry = map->entries; entry->invoke != nullptr; ++entry) {
      if (entry->message != message) continue;
      if (message == WM_COMMAND) {
        const UINT id = LOWORD(wParam);
        const UINT last = entry->lastId > entry->id ? entry->lastId : entry->id;
        if (entry->code != HIWORD(wParam) || id < entry->id || id > last) continue;
      }
      const LRESULT value = entry->invoke(this, wParam, lParam);
      if (result != nullptr) *result = value;
      return true;
    }
  }
  return false;
}
