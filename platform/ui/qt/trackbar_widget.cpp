#include "platform/ui/qt/trackbar_widget.h"

#include <QKeyEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "platform/ui/qt/focus_mark.h"
#include "platform/ui/slider_ctrl.h"

namespace {
constexpr int kWheelNotch = 120;
}

TrackbarWidget::TrackbarWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle)
    : QSlider((style & TBS_VERT) != 0 ? Qt::Vertical : Qt::Horizontal, parent),
      NativeWindow(dialog, id, style, exStyle) {
  setInvertedAppearance(orientation() == Qt::Vertical);
  setTracking(true);
  SetRangeQuietly(0, 100);
  setSingleStep(1);
  UpdateTicks();
  connect(this, &QAbstractSlider::actionTriggered, [this](int action) { OnAction(action); });
  connect(this, &QAbstractSlider::valueChanged, [this](int) { OnValueChanged(); });
}

std::unique_ptr<CWnd> TrackbarWidget::CreateTemporary() { return std::make_unique<CSliderCtrl>(); }

LRESULT TrackbarWidget::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int argument = static_cast<int>(lParam);
  switch (message) {
    case TBM_GETPOS:
      return value();
    case TBM_GETRANGEMIN:
      return minimum();
    case TBM_GETRANGEMAX:
      return maximum();
    case TBM_SETPOS:
      SetValueQuietly(argument);
      return 0;
    case TBM_SETRANGEMIN:
      SetRangeQuietly(argument, std::max(argument, maximum()));
      return 0;
    case TBM_SETRANGEMAX:
      SetRangeQuietly(std::min(argument, minimum()), argument);
      return 0;
    case TBM_SETTICFREQ:
      m_ticFrequency = std::max(1, static_cast<int>(wParam));
      UpdateTicks();
      return 0;
    case TBM_SETPAGESIZE: {
      const int previous = pageStep();
      m_pageSizeSet = true;
      setPageStep(std::max(1, argument));
      return previous;
    }
    case TBM_GETPAGESIZE:
      return pageStep();
    default:
      return NativeWindow::DefaultProc(message, wParam, lParam);
  }
}

void TrackbarWidget::SetValueMeaning(std::function<double(int position)> valueAt) {
  m_valueAt = std::move(valueAt);
}

double TrackbarWidget::ValueAt(int position) const {
  return m_valueAt ? m_valueAt(position) : static_cast<double>(position);
}

// Six significant digits: a float's hundredths read as written (0.41, not 0.4099...).
QString TrackbarWidget::ValueText() const {
  return m_valueText.isEmpty() ? QString::number(ValueAt(value()), 'g', 6) : m_valueText;
}

void TrackbarWidget::SetRangeQuietly(int minimumValue, int maximumValue) {
  ++m_quiet;
  setRange(minimumValue, maximumValue);
  if (!m_pageSizeSet) setPageStep(std::max(1, (maximum() - minimum()) / 5));
  --m_quiet;
}

void TrackbarWidget::SetValueQuietly(int newValue) {
  ++m_quiet;
  setValue(newValue);
  --m_quiet;
}

void TrackbarWidget::MoveByUser(int newValue, UINT code) {
  m_code = code;
  setValue(std::clamp(newValue, minimum(), maximum()));
}

void TrackbarWidget::UpdateTicks() {
  if ((Style() & TBS_AUTOTICKS) == 0 || (Style() & TBS_NOTICKS) != 0) {
    setTickPosition(QSlider::NoTicks);
  } else if ((Style() & TBS_BOTH) != 0) {
    setTickPosition(QSlider::TicksBothSides);
  } else {
    setTickPosition(orientation() == Qt::Vertical ? QSlider::TicksRight : QSlider::TicksBelow);
  }
  setTickInterval(m_ticFrequency);
}

void TrackbarWidget::OnAction(int action) {
  switch (action) {
    case SliderSingleStepSub:
      m_code = TB_LINEUP;
      break;
    case SliderSingleStepAdd:
      m_code = TB_LINEDOWN;
      break;
    case SliderPageStepSub:
      m_code = TB_PAGEUP;
      break;
    case SliderPageStepAdd:
      m_code = TB_PAGEDOWN;
      break;
    case SliderToMinimum:
      m_code = TB_TOP;
      break;
    case SliderToMaximum:
      m_code = TB_BOTTOM;
      break;
    default:
      m_code = TB_THUMBTRACK;
      break;
  }
}

void TrackbarWidget::OnValueChanged() {
  if (m_quiet != 0) return;
  NotifyParent(orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL, MakeScrollParam(m_code, value()));
}

void TrackbarWidget::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      MoveByUser(value() - 1, TB_LINEUP);
      break;
    case Qt::Key_Down:
    case Qt::Key_Right:
      MoveByUser(value() + 1, TB_LINEDOWN);
      break;
    case Qt::Key_PageUp:
      MoveByUser(value() - pageStep(), TB_PAGEUP);
      break;
    case Qt::Key_PageDown:
      MoveByUser(value() + pageStep(), TB_PAGEDOWN);
      break;
    case Qt::Key_Home:
      MoveByUser(minimum(), TB_TOP);
      break;
    case Qt::Key_End:
      MoveByUser(maximum(), TB_BOTTOM);
      break;
    default:
      event->ignore();
      return;
  }
  event->accept();
}

// Styles fill the groove from the minimum's end to the thumb. A vertical trackbar's
// minimum is at the top, but its lowest value is at the bottom: it is painted the
// other way up with its position mirrored, so the thumb stays where it is and the
// fill rises from the bottom. Only the painting changes; hit tests still see the
// inverted slider, at the same geometry.
void TrackbarWidget::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  if (tickPosition() != NoTicks) option.subControls |= QStyle::SC_SliderTickmarks;
  if (orientation() == Qt::Vertical) {
    option.upsideDown = !option.upsideDown;
    option.sliderPosition = option.minimum + option.maximum - option.sliderPosition;
    option.sliderValue = option.minimum + option.maximum - option.sliderValue;
  }
  painter.drawComplexControl(QStyle::CC_Slider, option);
  painter.end();
  PaintFocusMark(*this);
}

void TrackbarWidget::wheelEvent(QWheelEvent* event) {
  m_wheelRemainder += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  const int notches = m_wheelRemainder / kWheelNotch;
  m_wheelRemainder -= notches * kWheelNotch;
  // Forward (away from the user) moves toward the minimum.
  if (notches != 0) MoveByUser(value() - notches, notches > 0 ? TB_LINEUP : TB_LINEDOWN);
  event->accept();
}
