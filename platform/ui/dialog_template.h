#pragma once
// A dialog template as plain data: the header and a table of items in template
// order. Template order is the tab order and decides radio groups (a group runs from
// an item with WS_GROUP up to the next item with WS_GROUP). Positions and sizes are
// in dialog units: x px = x * baseX / 4, y px = y * baseY / 8, with the base units
// taken from the dialog font actually used.
//
//   static const DialogItemTemplate kItems[] = {
//       {DialogItemClass::Button, 1038, "Sine", 485, 30, 30, 10,
//        WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 0},
//       ...};
//   static const DialogTemplate kPanel = {0, 0, 612, 183, "Title", "MS Sans Serif", 8,
//       WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
//       WS_EX_APPWINDOW, kItems, std::size(kItems)};
//   RegisterDialogResource(102, &kPanel);  // then CDialog(102) finds it
#include "platform/ui/win_defs.h"

enum class DialogItemClass { Button, Static, Trackbar, PianoStrip };

struct DialogItemTemplate {
  DialogItemClass windowClass;
  int id;               // -1 for an item the code never addresses
  const char* caption;  // nullptr or "" for none; "\r\n" is a line break
  int x, y, cx, cy;     // dialog units
  DWORD style;          // WS_* plus the class's BS_* / SS_* / TBS_* bits
  DWORD exStyle;        // WS_EX_*
};

struct DialogTemplate {
  int x, y, cx, cy;  // dialog units; the size is the client area's
  const char* caption;
  const char* fontName;  // a font the machine lacks falls back to the default sans-serif
  int pointSize;
  DWORD style;
  DWORD exStyle;
  const DialogItemTemplate* items;
  int itemCount;
  // The menu resource shown as a menu bar above the items (see menu.h); 0 for none.
  UINT menu = 0;
};

// Makes the template (which must outlive every dialog built on it) available under
// resourceId. Call it before DoModal; a static initialiser inside a static library
// is unreliable, since the linker may drop the object file. Returns 1, or 0 for a
// null template.
BOOL RegisterDialogResource(UINT resourceId, const DialogTemplate* dialogTemplate);
const DialogTemplate* FindDialogResource(UINT resourceId);
