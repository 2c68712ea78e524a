#pragma once
// CPianoStrip: a row of piano keys, lowest..highest in MIDI note numbers (middle C
// is 60), the white keys side by side and the black ones over them. Keys are lit as
// the program says, and one may carry a label. A mouse press on a key sends the
// dialog WM_COMMAND with PSN_KEYDOWN, its release PSN_KEYUP; from the press until
// the release has been sent, GetPressedNote names that key. The strip takes no
// focus, and assistive technology does not see it: its keys are not controls.
#include <cstdint>

#include "platform/ui/wnd.h"

class CPianoStrip : public CWnd {
 public:
  void SetKeys(int lowest, int highest);
  void SetMark(int note, const char* label);  // one mark; a note not shown shows none
  void SetLit(const uint64_t lit[2]);         // repaints only what changed
  BOOL IsLit(int note) const;
  int GetPressedNote() const;  // -1 while the mouse holds none
  BOOL GetKeyRect(int note, RECT* rect) const;
};
