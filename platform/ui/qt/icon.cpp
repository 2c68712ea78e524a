// Icons are kept as QImage, which needs no running QApplication and may be
// destroyed at any time: a loaded icon lives in the registry until the program ends.
#include "platform/ui/icon.h"

#include <QPainter>
#include <QPixmap>
#include <map>
#include <mutex>

#include "platform/ui/qt/icon_resource.h"
#include "platform/ui/qt/paint_device.h"

namespace {

constexpr int kIconSize = 32;
constexpr int kSmallIconSize = 16;

struct RegisteredIcon {
  const char* const* xpmLarge = nullptr;
  const char* const* xpmSmall = nullptr;
  bool loaded = false;
  IconResource images;
};

struct IconRegistry {
  std::mutex mutex;
  std::map<UINT, RegisteredIcon> icons;
};

IconRegistry& Registry() {
  static IconRegistry registry;
  return registry;
}

}  // namespace

BOOL RegisterIconResource(UINT resourceId, const char* const* xpmLarge, const char* const* xpmSmall) {
  if (xpmLarge == nullptr) return FALSE;
  IconRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  RegisteredIcon& icon = registry.icons[resourceId];
  icon = RegisteredIcon{};
  icon.xpmLarge = xpmLarge;
  icon.xpmSmall = xpmSmall;
  return TRUE;
}

HICON LoadIcon(UINT resourceId) {
  IconRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.icons.find(resourceId);
  if (found == registry.icons.end()) return nullptr;
  RegisteredIcon& icon = found->second;
  if (!icon.loaded) {
    icon.images.large = QImage(icon.xpmLarge);
    if (icon.xpmSmall != nullptr) icon.images.small = QImage(icon.xpmSmall);
    if (icon.images.large.isNull()) return nullptr;
    if (icon.images.small.isNull()) {
      icon.images.small = icon.images.large.scaled(kSmallIconSize, kSmallIconSize, Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
    }
    icon.loaded = true;
  }
  return &icon.images;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  if (dc == nullptr || icon == nullptr) return FALSE;
  dc->painter.drawImage(x, y, icon->large);
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON:
      return kIconSize;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return kSmallIconSize;
    default:
      return 0;
  }
}

void AddIconImages(HICON icon, QIcon* windowIcon) {
  if (icon == nullptr) return;
  windowIcon->addPixmap(QPixmap::fromImage(icon->large));
  if (!icon->small.isNull()) windowIcon->addPixmap(QPixmap::fromImage(icon->small));
}
