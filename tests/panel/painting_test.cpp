// Painting while minimised: the icon centred in the client area, the offset
// truncating toward zero when the client area is smaller than the icon.
#include <gtest/gtest.h>

#include <QImage>

#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"

#include "panel/tinkertone_icon_32.xpm"

namespace {

// Opaque icon pixels that the painted image holds at (x, y) + their place in the
// icon, and those that differ; pixels outside the image are not counted.
struct Comparison {
  int same = 0;
  int different = 0;
};

Comparison CompareAt(const QImage& painted, const QImage& icon, int x, int y) {
  Comparison result;
  for (int j = 0; j < icon.height(); ++j)
    for (int i = 0; i < icon.width(); ++i) {
      const QRgb pixel = icon.pixel(i, j);
      if (qAlpha(pixel) != 255 || !painted.rect().contains(x + i, y + j)) continue;
      if (painted.pixel(x + i, y + j) == pixel)
        ++result.same;
      else
        ++result.different;
    }
  return result;
}

TEST(PaintingTest, MinimisedPanelDrawsItsIconCentred) {
  ResetEngine();
  const QImage icon = QImage(kTinkertoneIcon32).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(32, 32));
  const struct {
    int client;
    int offset;
  } kCases[] = {{36, 2}, {33, 1}, {32, 0}, {20, -5}};
  RunPanel([&](CQuilletDlg& panel) {
    for (const auto& c : kCases) {
      SetIconicForTest(panel, true, c.client, c.client);
      const QImage painted = PaintForTest(panel).convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(painted.size(), QSize(c.client, c.client));
      const Comparison atOffset = CompareAt(painted, icon, c.offset, c.offset);
      EXPECT_GT(atOffset.same, 100) << "client " << c.client;
      EXPECT_EQ(atOffset.different, 0) << "client " << c.client;
      // One pixel off the expected place the picture no longer matches.
      EXPECT_GT(CompareAt(painted, icon, c.offset + 1, c.offset).different, 0) << "client " << c.client;
    }
    SetIconicForTest(panel, false, 0, 0);
    panel.EndDialog(IDCANCEL);
  });
}

}  // namespace
