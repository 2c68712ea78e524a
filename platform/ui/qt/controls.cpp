// The control classes are thin: each operation is a message to the item's widget.
#include "platform/ui/button.h"
#include "platform/ui/piano_strip.h"
#include "platform/ui/slider_ctrl.h"

namespace {
LRESULT Ask(const CWnd& window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return const_cast<CWnd&>(window).SendMessage(message, wParam, lParam);
}
}  // namespace

int CSliderCtrl::GetPos() const { return static_cast<int>(Ask(*this, TBM_GETPOS)); }
void CSliderCtrl::SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(Ask(*this, TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(Ask(*this, TBM_GETRANGEMAX)); }

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
  minimum = GetRangeMin();
  maximum = GetRangeMax();
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
  SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
  SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum);
}

void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) {
  SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(redraw), minimum);
}
void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) {
  SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum);
}
void CSliderCtrl::SetTicFreq(int frequency) {
  SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency), 0);
}
int CSliderCtrl::GetPageSize() const { return static_cast<int>(Ask(*this, TBM_GETPAGESIZE)); }
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }

int CButton::GetCheck() const { return static_cast<int>(Ask(*this, BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0); }

void CPianoStrip::SetKeys(int lowest, int highest) {
  SendMessage(PSM_SETKEYS, static_cast<WPARAM>(lowest), highest);
}
void CPianoStrip::SetMark(int note, const char* label) {
  SendMessage(PSM_SETMARK, static_cast<WPARAM>(note),
              reinterpret_cast<LPARAM>(label != nullptr ? label : ""));
}
void CPianoStrip::SetLit(const uint64_t lit[2]) { SendMessage(PSM_SETLIT, 0, reinterpret_cast<LPARAM>(lit)); }
BOOL CPianoStrip::IsLit(int note) const {
  return static_cast<BOOL>(Ask(*this, PSM_GETLIT, static_cast<WPARAM>(note)));
}
int CPianoStrip::GetPressedNote() const { return static_cast<int>(Ask(*this, PSM_GETPRESSED)); }
BOOL CPianoStrip::GetKeyRect(int note, RECT* rect) const {
  return static_cast<BOOL>(
      Ask(*this, PSM_GETKEYRECT, static_cast<WPARAM>(note), reinterpret_cast<LPARAM>(rect)));
}
