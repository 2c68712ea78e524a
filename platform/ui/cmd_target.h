#pragma once
// Message maps: a static table per class mapping (message, sender id) to a member
// handler; what a class's table lacks is looked up in its base's, and what no table
// has gets the window's default handling.
//
//   class CMyDlg : public CDialog {
//     ...
//     void OnPaint();                                     // WM_PAINT
//     HCURSOR OnQueryDragIcon();                          // WM_QUERYDRAGICON
//     void OnClose();                                     // WM_CLOSE
//     void OnTimer(UINT_PTR timerId);                     // WM_TIMER
//     void OnVScroll(UINT code, UINT pos, CWnd* sender);  // WM_VSCROLL; sender == &m_slider
//     void OnHScroll(UINT code, UINT pos, CWnd* sender);  // WM_HSCROLL
//     void OnActivate(UINT state, CWnd* other, BOOL minimised);  // WM_ACTIVATE
//     void OnContextMenu(CWnd* window, CPoint point);     // WM_CONTEXTMENU
//     void OnStart();                                     // BN_CLICKED of one button
//     DECLARE_MESSAGE_MAP()
//   };
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//     ON_WM_PAINT()
//     ON_WM_QUERYDRAGICON()
//     ON_WM_CLOSE()
//     ON_WM_TIMER()
//     ON_WM_VSCROLL()
//     ON_WM_HSCROLL()
//     ON_BN_CLICKED(1001, &CMyDlg::OnStart)
//   END_MESSAGE_MAP()
//
// DECLARE_MESSAGE_MAP() leaves the class's access at protected: put it last.
// A handler passes a message on to the default handling by calling the base's
// handler of the same name (CDialog::OnClose() and so on).
#include "platform/ui/win_defs.h"

class CCmdTarget;

struct MessageMapEntry {
  UINT message;  // WM_COMMAND for command entries
  UINT code;     // WM_COMMAND only: the notification code (BN_CLICKED)
  UINT id;       // WM_COMMAND only: the sender's or command's id
  LRESULT (*invoke)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);  // nullptr ends a table
  UINT lastId = 0;  // ON_COMMAND_RANGE: the entry takes the ids id..lastId
};

struct MessageMap {
  const MessageMap* (*base)();  // nullptr at the root
  const MessageMapEntry* entries;
};

class CObject {
 public:
  virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
 public:
  // Runs the handler that this object's map (or a base's) has for the message;
  // false when none has one.
  bool DispatchMapped(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 protected:
  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const;
};

class CWnd;
namespace message_map_detail {
// Defined in wnd.cpp: the CWnd that stands for a sender's handle.
CWnd* WindowFromParam(LPARAM lParam);

template <class T, auto Handler>
LRESULT Plain(CCmdTarget* target, WPARAM, LPARAM) {
  (static_cast<T*>(target)->*Handler)();
  return 0;
}
template <class T, auto Handler>
LRESULT Timer(CCmdTarget* target, WPARAM wParam, LPARAM) {
  (static_cast<T*>(target)->*Handler)(static_cast<UINT_PTR>(wParam));
  return 0;
}
template <class T, auto Handler>
LRESULT Scroll(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
  (static_cast<T*>(target)->*Handler)(ScrollCode(wParam), ScrollPos(wParam), WindowFromParam(lParam));
  return 0;
}
template <class T, auto Handler>
LRESULT CommandOfRange(CCmdTarget* target, WPARAM wParam, LPARAM) {
  (static_cast<T*>(target)->*Handler)(LOWORD(wParam));
  return 0;
}
template <class T, auto Handler>
LRESULT Activate(CCmdTarget* target, WPARAM wParam, LPARAM) {
  (static_cast<T*>(target)->*Handler)(static_cast<UINT>(wParam), nullptr, FALSE);
  return 0;
}
template <class T, auto Handler>
LRESULT ContextMenu(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
  (static_cast<T*>(target)->*Handler)(WindowFromParam(static_cast<LPARAM>(wParam)),
                                      CPoint{PointParamX(lParam), PointParamY(lParam)});
  return 0;
}
template <class T, auto Handler>
LRESULT ReturnsHandle(CCmdTarget* target, WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>((static_cast<T*>(target)->*Handler)());
}
}  // namespace message_map_detail

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const MessageMap* GetThisMessageMap(); \
  const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const MessageMap* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const MessageMapEntry kEntries[] = {
#define END_MESSAGE_MAP()                                                      \
  MessageMapEntry { 0, 0, 0, nullptr }                                         \
  }                                                                            \
  ;                                                                            \
  static const MessageMap kMap = {&TheBaseClass::GetThisMessageMap, kEntries}; \
  return &kMap;                                                                \
  }

#define ON_WM_PAINT() \
  MessageMapEntry{WM_PAINT, 0, 0, &message_map_detail::Plain<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_CLOSE() \
  MessageMapEntry{WM_CLOSE, 0, 0, &message_map_detail::Plain<ThisClass, &ThisClass::OnClose>},
#define ON_WM_TIMER() \
  MessageMapEntry{WM_TIMER, 0, 0, &message_map_detail::Timer<ThisClass, &ThisClass::OnTimer>},
#define ON_WM_VSCROLL() \
  MessageMapEntry{WM_VSCROLL, 0, 0, &message_map_detail::Scroll<ThisClass, &ThisClass::OnVScroll>},
#define ON_WM_HSCROLL() \
  MessageMapEntry{WM_HSCROLL, 0, 0, &message_map_detail::Scroll<ThisClass, &ThisClass::OnHScroll>},
#define ON_WM_QUERYDRAGICON()             \
  MessageMapEntry{WM_QUERYDRAGICON, 0, 0, \
                  &message_map_detail::ReturnsHandle<ThisClass, &ThisClass::OnQueryDragIcon>},
#define ON_WM_ACTIVATE() \
  MessageMapEntry{WM_ACTIVATE, 0, 0, &message_map_detail::Activate<ThisClass, &ThisClass::OnActivate>},
#define ON_WM_CONTEXTMENU()             \
  MessageMapEntry{WM_CONTEXTMENU, 0, 0, \
                  &message_map_detail::ContextMenu<ThisClass, &ThisClass::OnContextMenu>},
#define ON_BN_CLICKED(id, memberFunction)                        \
  MessageMapEntry{WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), \
                  &message_map_detail::Plain<ThisClass, memberFunction>},
// A control's notification code from one control: void OnKeyDown().
#define ON_CONTROL(code, id, memberFunction)                                  \
  MessageMapEntry{WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), \
                  &message_map_detail::Plain<ThisClass, memberFunction>},
// The commands firstId..lastId (menu items made at run time), to one handler
// taking the id: void OnPreset(UINT id).
#define ON_COMMAND_RANGE(firstId, lastId, memberFunction)                         \
  MessageMapEntry{WM_COMMAND, 0, static_cast<UINT>(firstId),                      \
                  &message_map_detail::CommandOfRange<ThisClass, memberFunction>, \
                  static_cast<UINT>(lastId)},
#define ON_COMMAND(id, memberFunction)                  \
  MessageMapEntry{WM_COMMAND, 0, static_cast<UINT>(id), \
                  &message_map_detail::Plain<ThisClass, memberFunction>},
