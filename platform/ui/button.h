#pragma once
// CButton: push button, auto radio button, auto check box or group box.
//
// A user's click (mouse, Space, or BM_CLICK) on an auto radio button checks it and
// unchecks the other auto radio buttons of its group (template order, WS_GROUP),
// then sends BN_CLICKED; a click on a checked radio keeps it checked. A check box
// toggles, then sends BN_CLICKED. SetCheck (BM_SETCHECK) changes only this button,
// so a program may leave two radios of one group checked. A radio with no caption
// still shows its indicator. An item created without WS_VISIBLE never shows and
// cannot be reached by mouse or Tab, but keeps its id and check state.
// Captions: "&x" is a mnemonic, "&&" a plain "&", "\r\n" a line break.
//
// Keyboard: Space clicks the focused button. A radio group holding an item with
// WS_TABSTOP is one tab stop, on its checked button (else on that item); the arrow
// keys move to the group's next or previous enabled radio, wrapping, and click it.
#include "platform/ui/wnd.h"

class CButton : public CWnd {
 public:
  int GetCheck() const;  // BST_CHECKED or BST_UNCHECKED
  void SetCheck(int check);
  // For a radio button that shows a state rather than offering a choice: assistive
  // technology is told it is an indicator, on while checked.
  void ReportAsIndicator();
};
