#pragma once
// A dialog's template area on a screen too small for it: the window keeps the
// area's own size where it fits, and otherwise takes what room there is and
// scrolls. A scroll bar takes its width from the other direction, which may then
// need one too.
#include <QSize>

// The size of the scrolled view for an area of `area` pixels, given `room` (the
// screen's available size less everything else the window needs: frame, menu
// bar) and the width of a scroll bar. Equal to `area` when it fits.
QSize FittedViewSize(QSize area, QSize room, int scrollBarExtent);
