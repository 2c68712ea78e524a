#include "platform/ui/qt/focus_mark.h"

#include <QPainter>
#include <QWidget>

namespace {
constexpr int kMarkWidth = 2;  // logical pixels; the painter scales them
}  // namespace

void PaintFocusMark(QWidget& widget) {
  if (!widget.hasFocus()) return;
  QPainter painter(&widget);
  // Not a shade of the highlight: a slider's fill, in the highlight, can reach the edge.
  QPen pen(widget.palette().color(QPalette::WindowText), kMarkWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A stroke is centred on its path: half its width in from the edge keeps it inside.
  const qreal inset = kMarkWidth / 2.0;
  painter.drawRect(QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset));
}
