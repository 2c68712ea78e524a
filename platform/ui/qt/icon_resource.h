#pragma once
// What an HICON points to: the icon's two images.
#include <QIcon>
#include <QImage>

#include "platform/ui/win_defs.h"

struct IconResource {
  QImage large;
  QImage small;
};

// Adds the icon's images to a window icon.
void AddIconImages(HICON icon, QIcon* windowIcon);
