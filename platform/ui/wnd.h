#pragma once
// CWnd: a window of the layer, a dialog or one of its items. A CWnd object stands
// for a window once it is attached (m_hWnd set): a dialog while it runs, a control
// member after DDX_Control. Operations on an unattached CWnd do nothing and return 0.
//
// Messages go through WindowProc: first the object's message map, then the
// window's own default handling (DefWindowProc).
#include "platform/ui/cmd_target.h"
#include "platform/ui/win_defs.h"

class CMenu;

struct PAINTSTRUCT {
  HDC hdc;
  RECT rcPaint;
};

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;  // detaches from its window
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object that stands for hWnd: the attached member, or a temporary of the
  // item's class (CButton, CStatic or CSliderCtrl) owned by the window. nullptr for null.
  static CWnd* FromHandle(HWND hWnd);

  int GetDlgCtrlID() const;
  CWnd* GetDlgItem(int id) const;  // nullptr when the dialog has no such item
  CWnd* GetParent() const;

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  BOOL EnableWindow(BOOL enable = TRUE);  // returns nonzero when it was disabled before
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  void UpdateWindow();  // paints now what changed through the layer since the last call
  void Invalidate();    // repaints at the next paint cycle
  void SetWindowText(const char* text);
  int GetWindowText(char* buffer, int bufferSize) const;  // the text as set, "\r\n" and "&&" included
  int GetWindowTextLength() const;

  // A dialog's menu bar (see menu.h); nullptr for a window without one.
  CMenu* GetMenu() const;

  // What assistive technology calls the window; without it, its caption.
  void SetAccessibleName(const char* name);

  void CheckDlgButton(int id, UINT check);  // as BM_SETCHECK on that item
  UINT IsDlgButtonChecked(int id) const;

  // Starts or restarts timer id; WM_TIMER then reaches the message map every
  // elapseMs, raised to the minimum of 10 ms. Timers end with the window. Returns
  // id, or 0 when the window does not exist.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unusedTimerProc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  BOOL IsIconic() const;                 // the top-level window is minimised
  void GetClientRect(RECT* rect) const;  // in pixels, left and top 0
  HICON SetIcon(HICON icon, BOOL bigIcon);

  // Only inside a WM_PAINT handler: the device to draw on, valid until EndPaint.
  HDC BeginPaint(PAINTSTRUCT* paint);
  void EndPaint(const PAINTSTRUCT* paint);

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // A dialog sees its keys here before its items and the dialog's own keys
  // (Tab, arrows, Enter, Escape) do; TRUE keeps the key from them.
  virtual BOOL PreTranslateMessage(MSG* message);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // The default handlers: what an unmapped message gets. A mapped handler of a
  // derived class may call them to pass the message on.
  void OnPaint();  // the window's usual painting
  void OnClose();  // a dialog turns it into the Cancel command
  void OnTimer(UINT_PTR timerId);
  void OnVScroll(UINT code, UINT pos, CWnd* sender);
  void OnHScroll(UINT code, UINT pos, CWnd* sender);
  HCURSOR OnQueryDragIcon();  // nullptr
  void OnActivate(UINT state, CWnd* other, BOOL minimised);
  void OnContextMenu(CWnd* window, CPoint point);

  friend class NativeWindow;
};
