#pragma once
// The layer's side of a window: what every widget behind a CWnd shares (id,
// styles, text, the CWnd that stands for it, timers, painting). The widget classes
// derive from their Qt widget and from this.
#include <QString>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/win_defs.h"

class CWnd;
class NativeMenu;
class QPaintEvent;
class QTimer;
class QWidget;

struct PaintDevice;

class NativeWindow {
 public:
  NativeWindow(NativeWindow* parent, int id, DWORD style, DWORD exStyle);
  virtual ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  virtual QWidget* Widget() = 0;
  // The window's own handling of a message no map took.
  virtual LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual NativeWindow* FindItem(int id);
  // A dialog's menu bar; nullptr for every other window.
  virtual NativeMenu* Menu() { return nullptr; }
  // What the client area is: the widget itself, or a dialog's template area.
  virtual QWidget* ClientWidget() { return Widget(); }

  NativeWindow* Parent() const { return m_parent; }
  int Id() const { return m_id; }
  DWORD Style() const { return m_style; }
  DWORD ExStyle() const { return m_exStyle; }
  const std::string& Text() const { return m_text; }

  // The attached CWnd, else a temporary of the window's class.
  CWnd* Standing();
  void Attach(CWnd* window);
  void Detach(CWnd* window);
  void DetachAll();

  // Through the standing CWnd's WindowProc: its map first, then DefaultProc.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  // To the parent dialog, with this window as the sender.
  void NotifyParent(UINT message, WPARAM wParam);

  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
  bool KillTimer(UINT_PTR id);
  int TimerPeriod(UINT_PTR id) const;

  // Painting: only while DispatchPaint runs.
  HDC BeginPaint();
  void EndPaint();
  // Sends WM_PAINT; returns whether the default painting was asked for.
  bool DispatchPaint();

  bool IsIconic();
  RECT ClientRect();
  void SetIconicForTest(bool iconic, int width, int height);

  // A change made through the layer that is not on screen yet; UpdateWindow paints
  // only then, as an immediate repaint of an unchanged window is wasted work.
  void MarkChanged() { m_changed = true; }
  bool TakeChanged() {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
  }

 protected:
  virtual std::unique_ptr<CWnd> CreateTemporary();
  virtual void ShowText() {}

 private:
  NativeWindow* m_parent;
  int m_id;
  DWORD m_style;
  DWORD m_exStyle;
  std::string m_text;
  CWnd* m_attached = nullptr;
  std::unique_ptr<CWnd> m_temporary;
  std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
  bool m_inPaint = false;
  bool m_defaultPaintAsked = false;
  std::unique_ptr<PaintDevice> m_paintDevice;
  bool m_iconicForTest = false;
  bool m_changed = false;
  int m_testClientWidth = 0;
  int m_testClientHeight = 0;
};

// "\r\n" as "\n", for Qt's text.
QString LineBreaksForQt(const std::string& text);
