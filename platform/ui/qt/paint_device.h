#pragma once
// What an HDC points to: the painter of the paint in progress.
#include <QPainter>

struct PaintDevice {
  explicit PaintDevice(QPaintDevice* device) : painter(device) {}
  QPainter painter;
};
