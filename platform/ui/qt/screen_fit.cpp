/*
 * Decides which scroll bars an area needs, then limits the view to the room.
 */
#include "platform/ui/qt/screen_fit.h"

#include <algorithm>

QSize FittedViewSize(QSize area, QSize room, int scrollBarExtent) {
  bool horizontal = area.width() > room.width();
  bool vertical = area.height() > room.height();
  // One bar can make the other needed: look again once with it.
  for (int pass = 0; pass < 2; ++pass) {
    // Area 100x100, room 105x90, bar 10: the vertical bar makes 110 > 105, so both bars show and
    // the view is 105x90.
    horizontal = area.width() + (vertical ? scrollBarExtent : 0) > room.width();
    vertical = area.height() + (horizontal ? scrollBarExtent : 0) > room.height();
  }
  const int width = std::min(area.width() + (vertical ? scrollBarExtent : 0), room.width());
  const int height = std::min(area.height() + (horizontal ? scrollBarExtent : 0), room.height());
  return QSize(std::max(width, 1), std::max(height, 1));
}
