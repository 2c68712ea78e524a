#pragma once
// CSliderCtrl: a trackbar. Positions are integers in minimum..maximum (default
// 0..100). A vertical trackbar has its minimum at the top. Keys: Up/Left by -1,
// Down/Right by +1, Page Up by -page, Page Down by +page (page = range / 5, at least
// 1, unless set), Home to the minimum, End to the maximum; the mouse drags the thumb,
// pages toward a click on the channel, and the wheel moves by 1 per notch (forward
// decreases). Every change made by the user sends WM_VSCROLL (vertical) or
// WM_HSCROLL (horizontal) to the dialog with this control as the sender. Changes
// made by the program (SetPos, SetRange...) never notify.
#include <functional>

#include "platform/ui/wnd.h"

class CSliderCtrl : public CWnd {
 public:
  int GetPos() const;
  void SetPos(int pos);  // clamped to the range
  int GetRangeMin() const;
  int GetRangeMax() const;
  void GetRange(int& minimum, int& maximum) const;
  void SetRange(int minimum, int maximum, BOOL redraw = FALSE);  // the position is clamped into it
  void SetRangeMin(int minimum, BOOL redraw = FALSE);
  void SetRangeMax(int maximum, BOOL redraw = FALSE);
  void SetTicFreq(int frequency);  // ticks drawn with TBS_AUTOTICKS
  int GetPageSize() const;
  int SetPageSize(int size);  // returns the previous

  // What assistive technology takes as the value: valueAt(position) is what a
  // position stands for. A value it asks for moves the slider to the nearest position,
  // as a user would. Without this, the value is the position.
  void SetAccessibleValue(std::function<double(int position)> valueAt);
  // The value as assistive technology reads it ("3.20 Hz"), kept until replaced;
  // without one (or with an empty one), valueAt's number.
  void SetAccessibleValueText(const char* text);
};
