#pragma once
// The window layer's basic types, messages, notification codes and styles, in one
// place. The values are this layer's own; only IDOK, IDCANCEL and the check states
// carry fixed meanings (1 and 2; 1 checked, 0 unchecked).
#include <cstdint>

using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
using UINT = unsigned;
using DWORD = uint32_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

class NativeWindow;  // the layer's widget behind a window
using HWND = NativeWindow*;
struct IconResource;  // a loaded icon (see icon.h)
using HICON = const IconResource*;
using HCURSOR = HICON;
struct PaintDevice;  // what a paint handler draws on (see wnd.h)
using HDC = PaintDevice*;
class NativeMenu;  // the layer's menu bar or menu behind a CMenu (see menu.h)
using HMENU = NativeMenu*;

struct POINT {
  int x;
  int y;
};
using CPoint = POINT;

// A message as the layer hands it to PreTranslateMessage.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct RECT {
  int left;
  int top;
  int right;
  int bottom;
};

// WM_COMMAND packs the sender's id in the low 16 bits of wParam and the
// notification code in the high 16 bits; lParam is the sender's HWND.
constexpr WPARAM MakeCommandParam(UINT id, UINT code) { return (id & 0xFFFFu) | ((code & 0xFFFFu) << 16); }
constexpr UINT LOWORD(WPARAM value) { return static_cast<UINT>(value & 0xFFFFu); }
constexpr UINT HIWORD(WPARAM value) { return static_cast<UINT>((value >> 16) & 0xFFFFu); }

// Window messages.
constexpr UINT WM_PAINT = 0x01;
constexpr UINT WM_CLOSE = 0x02;
constexpr UINT WM_SETTEXT = 0x03;  // lParam: const char*
constexpr UINT WM_GETTEXT = 0x04;  // wParam: buffer size, lParam: char*; returns length
constexpr UINT WM_GETTEXTLENGTH = 0x05;
constexpr UINT WM_SETICON = 0x06;  // wParam: ICON_BIG or ICON_SMALL, lParam: HICON; returns the previous
constexpr UINT WM_ICONERASEBKGND = 0x07;  // wParam: HDC
constexpr UINT WM_QUERYDRAGICON = 0x08;   // returns an HICON
constexpr UINT WM_INITDIALOG = 0x09;
constexpr UINT WM_COMMAND = 0x0A;  // wParam: MakeCommandParam(id, code), lParam: sender HWND
constexpr UINT WM_TIMER = 0x0B;    // wParam: timer id
constexpr UINT WM_HSCROLL = 0x0C;  // wParam: MakeScrollParam(code, pos), lParam: sender HWND
constexpr UINT WM_VSCROLL = 0x0D;
// A key of the dialog's keyboard, to PreTranslateMessage: wParam the key's X11 key
// code (its place on the keyboard, whatever the layout), lParam's bit 30 set for
// the keyboard's auto-repeat. Only keys pressed without Ctrl, Alt or Meta come.
constexpr UINT WM_KEYDOWN = 0x0E;
constexpr UINT WM_KEYUP = 0x0F;
constexpr LPARAM kKeyRepeatFlag = LPARAM{1} << 30;
// The top-level window became active or lost that: wParam WA_ACTIVE or WA_INACTIVE.
constexpr UINT WM_ACTIVATE = 0x10;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
// A context menu was asked for (right click, the menu key): wParam the item's HWND
// (the dialog's own when no item), lParam the screen point, MakePointParam.
constexpr UINT WM_CONTEXTMENU = 0x11;
constexpr LPARAM MakePointParam(int x, int y) {
  return static_cast<LPARAM>(static_cast<uint32_t>(x) |
                             (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32));
}
constexpr int PointParamX(LPARAM value) {
  return static_cast<int32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
}
constexpr int PointParamY(LPARAM value) { return static_cast<int32_t>(static_cast<uint64_t>(value) >> 32); }

// Scroll notifications pack the code in the low 32 bits and the position in the high 32 bits.
constexpr WPARAM MakeScrollParam(UINT code, int pos) {
  return static_cast<WPARAM>(code) | (static_cast<WPARAM>(static_cast<uint32_t>(pos)) << 32);
}
constexpr UINT ScrollCode(WPARAM value) { return static_cast<UINT>(value & 0xFFFFFFFFu); }
constexpr UINT ScrollPos(WPARAM value) { return static_cast<UINT>(value >> 32); }

constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// Button messages and states.
constexpr UINT BM_GETCHECK = 0x100;
constexpr UINT BM_SETCHECK = 0x101;  // wParam: BST_CHECKED or BST_UNCHECKED; changes only this button
constexpr UINT BM_CLICK = 0x102;     // acts as a user's click (auto radio and check box rules apply)
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BN_CLICKED = 0;  // the WM_COMMAND code of a click; also the code of ON_COMMAND entries

// Trackbar messages. Redraw flags are accepted and ignored: the widget repaints itself.
constexpr UINT TBM_GETPOS = 0x200;
constexpr UINT TBM_GETRANGEMIN = 0x201;
constexpr UINT TBM_GETRANGEMAX = 0x202;
constexpr UINT TBM_SETPOS = 0x203;       // wParam: redraw, lParam: position; never notifies
constexpr UINT TBM_SETRANGEMIN = 0x204;  // wParam: redraw, lParam: minimum
constexpr UINT TBM_SETRANGEMAX = 0x205;  // wParam: redraw, lParam: maximum
constexpr UINT TBM_SETTICFREQ = 0x206;   // wParam: frequency
constexpr UINT TBM_SETPAGESIZE = 0x207;  // lParam: page size; returns the previous
constexpr UINT TBM_GETPAGESIZE = 0x208;

// Trackbar notification codes (the code of WM_HSCROLL / WM_VSCROLL).
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

// Piano strip messages (piano_strip.h).
constexpr UINT PSM_SETKEYS = 0x300;     // wParam: the lowest note, lParam: the highest
constexpr UINT PSM_SETMARK = 0x301;     // wParam: the note, lParam: const char* label
constexpr UINT PSM_SETLIT = 0x302;      // lParam: const uint64_t[2], bit n % 64 of word n / 64 lights note n
constexpr UINT PSM_GETLIT = 0x303;      // wParam: the note; TRUE while lit
constexpr UINT PSM_GETPRESSED = 0x304;  // the note the mouse holds, or -1
constexpr UINT PSM_GETKEYRECT = 0x305;  // wParam: the note, lParam: RECT*; FALSE for a note not shown
constexpr UINT PSN_KEYDOWN = 1;         // WM_COMMAND codes: the mouse pressed a key, and let it go
constexpr UINT PSN_KEYUP = 2;

// Dialog ending codes, and a question's answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Window styles (high bits).
constexpr DWORD WS_CHILD = 1u << 31;
constexpr DWORD WS_POPUP = 1u << 30;
constexpr DWORD WS_VISIBLE = 1u << 29;
constexpr DWORD WS_DISABLED = 1u << 28;
constexpr DWORD WS_CAPTION = 1u << 27;
constexpr DWORD WS_SYSMENU = 1u << 26;
constexpr DWORD WS_GROUP = 1u << 25;    // starts a group that runs to the next item with WS_GROUP
constexpr DWORD WS_TABSTOP = 1u << 24;  // reachable with Tab (in template order)
constexpr DWORD DS_MODALFRAME = 1u << 23;
constexpr DWORD DS_SETFONT = 1u << 22;

// Button styles: one type in the low four bits, plus BS_CENTER.
constexpr DWORD BS_TYPEMASK = 0xFu;
constexpr DWORD BS_PUSHBUTTON = 0x1u;
constexpr DWORD BS_AUTOCHECKBOX = 0x2u;
constexpr DWORD BS_AUTORADIOBUTTON = 0x3u;
constexpr DWORD BS_GROUPBOX = 0x4u;
constexpr DWORD BS_CENTER = 0x10u;  // centred caption

// Static styles: one type in the low four bits.
constexpr DWORD SS_TYPEMASK = 0xFu;
constexpr DWORD SS_LEFT = 0x1u;
constexpr DWORD SS_CENTER = 0x2u;
constexpr DWORD SS_ETCHEDVERT = 0x3u;  // an etched vertical line, no caption

// Trackbar styles. TBS_HORZ is the default; without TBS_BOTH ticks are drawn below
// (horizontal) or right (vertical).
constexpr DWORD TBS_HORZ = 0x0u;
constexpr DWORD TBS_VERT = 0x1u;
constexpr DWORD TBS_BOTH = 0x2u;
constexpr DWORD TBS_NOTICKS = 0x4u;
constexpr DWORD TBS_AUTOTICKS = 0x8u;  // one tick per tick frequency (default 1)

// Extended styles.
constexpr DWORD WS_EX_TRANSPARENT = 0x1u;  // draws no background
constexpr DWORD WS_EX_APPWINDOW = 0x2u;
