#pragma once
// The widget behind a CPianoStrip: it paints the keys and turns the left mouse
// button's press and release into the dialog's notifications.
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/ui/qt/native_window.h"

class PianoStripWidget : public QWidget, public NativeWindow {
 public:
  PianoStripWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);

  QWidget* Widget() override { return this; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool Shown(int note) const { return note >= m_lowest && note <= m_highest; }
  bool Lit(int note) const { return ((m_lit[note / 64] >> (note % 64)) & 1u) != 0; }
  QRect KeyRect(int note) const;
  int KeyAt(QPoint point) const;
  void Release();

  int m_lowest = 48;
  int m_highest = 72;
  int m_mark = -1;
  QString m_markLabel;
  uint64_t m_lit[2] = {};
  int m_pressed = -1;
};
