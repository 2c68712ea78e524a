#pragma once
// Dialog units: a dialog's layout is given in quarters of the dialog font's average
// character width and eighths of its height, so it keeps its proportions at any
// font size and display scale.
#include <QFont>
#include <QRect>

struct DialogBaseUnits {
  int x;  // average character width, pixels
  int y;  // character height, pixels
};

// The requested font when the machine has it, else the default sans-serif at the
// requested size.
QFont ChooseDialogFont(const char* family, int pointSize);
DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);
