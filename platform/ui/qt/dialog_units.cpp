#include "platform/ui/qt/dialog_units.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <cmath>

namespace {

constexpr int kDefaultPointSize = 8;

int Scale(int value, int base, int divisor) {
  return static_cast<int>(std::lround(static_cast<double>(value) * base / divisor));
}

}  // namespace

QFont ChooseDialogFont(const char* family, int pointSize) {
  if (pointSize <= 0) pointSize = kDefaultPointSize;
  if (family != nullptr && *family != '\0') {
    QFont requested(QString::fromUtf8(family), pointSize);
    // A substitute chosen by the font matcher counts as absent: the default is
    // the better stand-in.
    if (QFontInfo(requested).family().compare(requested.family(), Qt::CaseInsensitive) == 0) return requested;
  }
  QFont fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  fallback.setStyleHint(QFont::SansSerif);
  fallback.setPointSize(pointSize);
  // Name the face actually drawn, not an alias of it.
  fallback.setFamily(QFontInfo(fallback).family());
  return fallback;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabetWidth =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average over both cases, rounded.
  return DialogBaseUnits{(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
  return QRect(Scale(x, units.x, 4), Scale(y, units.y, 8), Scale(cx, units.x, 4), Scale(cy, units.y, 8));
}
