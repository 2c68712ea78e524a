/*
 * Implements CWnd as a thin front for a native window, reached through m_hWnd; without one, calls
 * do nothing or return zero, null or FALSE. SendMessage enters WindowProc, which tries the message
 * map and then passes the message to DefWindowProc and so to the native window's DefaultProc. The
 * base OnPaint and OnClose take that last step too, so an override that still wants the native
 * handling must call them.
 */
#include "platform/ui/wnd.h"

#include <QWidget>

#include "platform/ui/qt/native_menu.h"
#include "platform/ui/qt/native_window.h"

CWnd* message_map_detail::WindowFromParam(LPARAM lParam) {
  return CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
}

CWnd::~CWnd() {
  // The native window holds a plain pointer to its attached CWnd, which would dangle without this.
  if (m_hWnd != nullptr) m_hWnd->Detach(this);
}

// The result may be a temporary that the native window owns, so callers must not delete it.
CWnd* CWnd::FromHandle(HWND hWnd) { return hWnd != nullptr ? hWnd->Standing() : nullptr; }

int CWnd::GetDlgCtrlID() const { return m_hWnd != nullptr ? m_hWnd->Id() : 0; }

CWnd* CWnd::GetDlgItem(int id) const {
  return m_hWnd != nullptr ? FromHandle(m_hWnd->FindItem(id)) : nullptr;
}

CMenu* CWnd::GetMenu() const {
  NativeMenu* menu = m_hWnd != nullptr ? m_hWnd->Menu() : nullptr;
  return menu != nullptr ? menu->Standing() : nullptr;
}

CWnd* CWnd::GetParent() const { return m_hWnd != nullptr ? FromHandle(m_hWnd->Parent()) : nullptr; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd != nullptr ? WindowProc(message, wParam, lParam) : 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* item = GetDlgItem(id);
  return item != nullptr ? item->SendMessage(message, wParam, lParam) : 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The returned bool, not the result, tells whether a handler took the message; a handler's 0 is
  // a valid answer.
  if (DispatchMapped(message, wParam, lParam, &result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd != nullptr ? m_hWnd->DefaultProc(message, wParam, lParam) : 0;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  if (m_hWnd == nullptr) return FALSE;
  QWidget* widget = m_hWnd->Widget();
  // Read before setEnabled, because the return value is the earlier state and not success.
  const BOOL wasDisabled = widget->isEnabled() ? FALSE : TRUE;
  // Equal means a real change: enabling a disabled window or disabling an enabled one.
  if ((enable != FALSE) == (wasDisabled != FALSE)) m_hWnd->MarkChanged();
  widget->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  return m_hWnd != nullptr && m_hWnd->Widget()->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
  return m_hWnd != nullptr && m_hWnd->Widget()->isVisible() ? TRUE : FALSE;
}

void CWnd::UpdateWindow() {
  // Taking the mark clears it, so a second call in a row paints nothing. Invalidate does not set
  // the mark; it only queues a repaint for the event loop.
  if (m_hWnd != nullptr && m_hWnd->TakeChanged()) m_hWnd->Widget()->repaint();
}

void CWnd::Invalidate() {
  if (m_hWnd != nullptr) m_hWnd->Widget()->update();
}

// Goes through WindowProc, so a derived class can intercept the text.
void CWnd::SetWindowText(const char* text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }

int CWnd::GetWindowText(char* buffer, int bufferSize) const {
  if (m_hWnd == nullptr || buffer == nullptr || bufferSize <= 0) {
    // A buffer with room for the terminator gets an empty string even without a window.
    if (buffer != nullptr && bufferSize > 0) buffer[0] = '\0';
    return 0;
  }
  // Asks DefaultProc directly, so the message map is not consulted, unlike in SetWindowText.
  return static_cast<int>(
      m_hWnd->DefaultProc(WM_GETTEXT, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer)));
}

int CWnd::GetWindowTextLength() const {
  return m_hWnd != nullptr ? static_cast<int>(m_hWnd->DefaultProc(WM_GETTEXTLENGTH, 0, 0)) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check, 0); }

UINT CWnd::IsDlgButtonChecked(int id) const {
  // The cast is needed because SendDlgItemMessage is not const. A missing item gives 0, the same
  // as unchecked.
  return static_cast<UINT>(const_cast<CWnd*>(this)->SendDlgItemMessage(id, BM_GETCHECK, 0, 0));
}

// The third argument is ignored.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
  return m_hWnd != nullptr ? m_hWnd->SetTimer(id, elapseMs) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return m_hWnd != nullptr && m_hWnd->KillTimer(id) ? TRUE : FALSE; }

BOOL CWnd::IsIconic() const { return m_hWnd != nullptr && m_hWnd->IsIconic() ? TRUE : FALSE; }

void CWnd::GetClientRect(RECT* rect) const {
  if (rect == nullptr) return;
  *rect = m_hWnd != nullptr ? m_hWnd->ClientRect() : RECT{0, 0, 0, 0};
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bigIcon != FALSE ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HDC CWnd::BeginPaint(PAINTSTRUCT* paint) {
  HDC dc = m_hWnd != nullptr ? m_hWnd->BeginPaint() : nullptr;
  if (paint != nullptr) {
    paint->hdc = dc;
    // The whole client area, not just the part that needs repainting.
    paint->rcPaint = m_hWnd != nullptr ? m_hWnd->ClientRect() : RECT{0, 0, 0, 0};
  }
  return dc;
}

void CWnd::EndPaint(const PAINTSTRUCT*) {
  if (m_hWnd != nullptr) m_hWnd->EndPaint();
}

void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }
void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {}
HCURSOR CWnd::OnQueryDragIcon() { return nullptr; }
void CWnd::OnActivate(UINT, CWnd*, BOOL) {}
void CWnd::OnContextMenu(CWnd*, CPoint) {}
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
