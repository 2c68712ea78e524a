#pragma once
// The trackbar behind a CSliderCtrl, over QSlider. A vertical one shows its minimum
// at the top and fills its groove from the bottom (its lowest value) up to the thumb.
// The keyboard and the wheel are handled here so that both orientations move the same
// way (Up/Left and Page Up decrease); the mouse is QSlider's. Every change the user
// makes notifies the dialog; the program's changes do not.
#include <QSlider>
#include <functional>

#include "platform/ui/qt/native_window.h"

class TrackbarWidget : public QSlider, public NativeWindow {
 public:
  TrackbarWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);

  QWidget* Widget() override { return this; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // What a position stands for, for assistive technology (see CSliderCtrl).
  void SetValueMeaning(std::function<double(int position)> valueAt);
  void SetValueText(const QString& text) { m_valueText = text; }
  double ValueAt(int position) const;
  // The current value's text.
  QString ValueText() const;
  // Moves and notifies as a user's drag does.
  void MoveAsUser(int position) { MoveByUser(position, TB_THUMBPOSITION); }

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetRangeQuietly(int minimum, int maximum);
  void SetValueQuietly(int value);
  void MoveByUser(int value, UINT code);
  void UpdateTicks();
  void OnAction(int action);
  void OnValueChanged();

  int m_quiet = 0;  // nonzero while the program changes the control
  UINT m_code = TB_THUMBTRACK;
  int m_ticFrequency = 1;
  bool m_pageSizeSet = false;
  int m_wheelRemainder = 0;
  std::function<double(int)> m_valueAt;
  QString m_valueText;
};
