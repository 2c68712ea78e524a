#include "platform/ui/qt/native_window.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/ui/qt/paint_device.h"
#include "platform/ui/wnd.h"

namespace {
constexpr UINT kMinimumTimerMs = 10;
}

NativeWindow::NativeWindow(NativeWindow* parent, int id, DWORD style, DWORD exStyle)
    : m_parent(parent), m_id(id), m_style(style), m_exStyle(exStyle) {}

NativeWindow::~NativeWindow() {
  m_timers.clear();
  DetachAll();
  if (m_temporary) m_temporary->m_hWnd = nullptr;
  m_temporary.reset();
}

LRESULT NativeWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      m_text = text != nullptr ? text : "";
      ShowText();
      MarkChanged();
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      const size_t size = static_cast<size_t>(wParam);
      if (buffer == nullptr || size == 0) return 0;
      const size_t length = std::min(m_text.size(), size - 1);
      std::memcpy(buffer, m_text.data(), length);
      buffer[length] = '\0';
      return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(m_text.size());
    case WM_PAINT:
      m_defaultPaintAsked = true;
      return 0;
    default:
      return 0;
  }
}

NativeWindow* NativeWindow::FindItem(int) { return nullptr; }

std::unique_ptr<CWnd> NativeWindow::CreateTemporary() { return std::make_unique<CWnd>(); }

CWnd* NativeWindow::Standing() {
  if (m_attached != nullptr) return m_attached;
  if (!m_temporary) {
    m_temporary = CreateTemporary();
    m_temporary->m_hWnd = this;
  }
  return m_temporary.get();
}

void NativeWindow::Attach(CWnd* window) {
  // One object stands for one window: leave the previous pairings on both sides.
  if (window->m_hWnd != nullptr && window->m_hWnd != this) window->m_hWnd->Detach(window);
  if (m_attached != nullptr && m_attached != window) m_attached->m_hWnd = nullptr;
  m_attached = window;
  window->m_hWnd = this;
}

void NativeWindow::Detach(CWnd* window) {
  if (window == m_temporary.get()) return;
  if (m_attached == window) m_attached = nullptr;
  window->m_hWnd = nullptr;
}

void NativeWindow::DetachAll() {
  if (m_attached != nullptr) m_attached->m_hWnd = nullptr;
  m_attached = nullptr;
}

LRESULT NativeWindow::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  return Standing()->WindowProc(message, wParam, lParam);
}

void NativeWindow::NotifyParent(UINT message, WPARAM wParam) {
  if (m_parent != nullptr) m_parent->Send(message, wParam, reinterpret_cast<LPARAM>(this));
}

UINT_PTR NativeWindow::SetTimer(UINT_PTR id, UINT elapseMs) {
  auto& timer = m_timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { Send(WM_TIMER, id, 0); });
  }
  timer->start(static_cast<int>(std::max(elapseMs, kMinimumTimerMs)));
  return id;
}

bool NativeWindow::KillTimer(UINT_PTR id) {
  auto found = m_timers.find(id);
  if (found == m_timers.end()) return false;
  // The timer may be the one whose tick is running: let Qt delete it afterwards.
  found->second->stop();
  found->second.release()->deleteLater();
  m_timers.erase(found);
  return true;
}

int NativeWindow::TimerPeriod(UINT_PTR id) const {
  auto found = m_timers.find(id);
  return found == m_timers.end() ? -1 : found->second->interval();
}

HDC NativeWindow::BeginPaint() {
  if (!m_inPaint || m_paintDevice) return nullptr;
  m_paintDevice = std::make_unique<PaintDevice>(Widget());
  return m_paintDevice.get();
}

void NativeWindow::EndPaint() { m_paintDevice.reset(); }

bool NativeWindow::DispatchPaint() {
  m_inPaint = true;
  m_defaultPaintAsked = false;
  Send(WM_PAINT, 0, 0);
  m_paintDevice.reset();  // a handler that forgot EndPaint
  m_inPaint = false;
  return m_defaultPaintAsked;
}

bool NativeWindow::IsIconic() { return m_iconicForTest || Widget()->window()->isMinimized(); }

RECT NativeWindow::ClientRect() {
  if (m_iconicForTest) return RECT{0, 0, m_testClientWidth, m_testClientHeight};
  const QSize size = ClientWidget()->size();
  return RECT{0, 0, size.width(), size.height()};
}

void NativeWindow::SetIconicForTest(bool iconic, int width, int height) {
  m_iconicForTest = iconic;
  m_testClientWidth = width;
  m_testClientHeight = height;
}

QString LineBreaksForQt(const std::string& text) {
  QString result = QString::fromUtf8(text.c_str());
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return result;
}
