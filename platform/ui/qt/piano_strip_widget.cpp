#include "platform/ui/qt/piano_strip_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/ui/piano_strip.h"

namespace {

bool IsBlack(int note) {
  const int step = note % 12;
  return step == 1 || step == 3 || step == 6 || step == 8 || step == 10;
}

constexpr double kBlackWidth = 0.6;   // of a white key's
constexpr double kBlackHeight = 0.6;  // of the strip's

}  // namespace

PianoStripWidget::PianoStripWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle)
    : QWidget(parent), NativeWindow(dialog, id, style, exStyle) {
  setFocusPolicy(Qt::NoFocus);
}

std::unique_ptr<CWnd> PianoStripWidget::CreateTemporary() { return std::make_unique<CPianoStrip>(); }

LRESULT PianoStripWidget::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int note = static_cast<int>(wParam);
  switch (message) {
    case PSM_SETKEYS:
      m_lowest = std::clamp(note, 0, 127);
      m_highest = std::clamp(static_cast<int>(lParam), m_lowest, 127);
      update();
      return 0;
    case PSM_SETMARK:
      m_mark = note;
      m_markLabel = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
      update();
      return 0;
    case PSM_SETLIT: {
      const auto* lit = reinterpret_cast<const uint64_t*>(lParam);
      if (lit == nullptr || (lit[0] == m_lit[0] && lit[1] == m_lit[1])) return 0;
      m_lit[0] = lit[0];
      m_lit[1] = lit[1];
      update();
      return 0;
    }
    case PSM_GETLIT:
      return note >= 0 && note < 128 && Lit(note) ? TRUE : FALSE;
    case PSM_GETPRESSED:
      return m_pressed;
    case PSM_GETKEYRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr || !Shown(note)) return FALSE;
      const QRect key = KeyRect(note);
      *rect = RECT{key.left(), key.top(), key.right() + 1, key.bottom() + 1};
      return TRUE;
    }
    default:
      return NativeWindow::DefaultProc(message, wParam, lParam);
  }
}

// The white keys share the width evenly; a black key sits over the line between two.
QRect PianoStripWidget::KeyRect(int note) const {
  int whites = 0;
  int whitesBelow = 0;
  for (int each = m_lowest; each <= m_highest; ++each) {
    if (IsBlack(each)) continue;
    if (each < note) ++whitesBelow;
    ++whites;
  }
  const double whiteWidth = static_cast<double>(width()) / std::max(whites, 1);
  const auto edge = [&](double x) { return static_cast<int>(std::lround(x)); };
  if (!IsBlack(note)) {
    const int left = edge(whitesBelow * whiteWidth);
    return QRect(left, 0, edge((whitesBelow + 1) * whiteWidth) - left, height());
  }
  const double centre = whitesBelow * whiteWidth;
  const int left = edge(centre - whiteWidth * kBlackWidth / 2);
  return QRect(left, 0, edge(centre + whiteWidth * kBlackWidth / 2) - left, edge(height() * kBlackHeight));
}

int PianoStripWidget::KeyAt(QPoint point) const {
  for (int note = m_lowest; note <= m_highest; ++note) {
    if (IsBlack(note) && KeyRect(note).contains(point)) return note;
  }
  for (int note = m_lowest; note <= m_highest; ++note) {
    if (!IsBlack(note) && KeyRect(note).contains(point)) return note;
  }
  return -1;
}

void PianoStripWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor lit = palette().color(QPalette::Highlight);
  painter.setPen(palette().color(QPalette::Shadow));
  for (int pass = 0; pass < 2; ++pass) {
    const bool black = pass == 1;
    for (int note = m_lowest; note <= m_highest; ++note) {
      if (IsBlack(note) != black) continue;
      const QRect key = KeyRect(note).adjusted(0, 0, -1, -1);
      painter.setBrush(Lit(note) ? (black ? lit.darker(130) : lit) : (black ? Qt::black : Qt::white));
      painter.drawRect(key);
      if (note == m_mark && !black) {
        painter.setPen(palette().color(Lit(note) ? QPalette::HighlightedText : QPalette::WindowText));
        painter.drawText(key.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom, m_markLabel);
        painter.setPen(palette().color(QPalette::Shadow));
      }
    }
  }
}

void PianoStripWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Release();  // one whose release went elsewhere (a grab taken meanwhile)
  const int note = KeyAt(event->position().toPoint());
  if (note < 0) return;
  m_pressed = note;
  NotifyParent(WM_COMMAND, MakeCommandParam(static_cast<UINT>(Id()), PSN_KEYDOWN));
}

void PianoStripWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Release();
}

void PianoStripWidget::Release() {
  if (m_pressed < 0) return;
  NotifyParent(WM_COMMAND, MakeCommandParam(static_cast<UINT>(Id()), PSN_KEYUP));
  m_pressed = -1;
}
