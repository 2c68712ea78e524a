// Window timers, and the painting of a minimised window, made visible headless.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "platform/ui/qt/ui_test_access.h"
#include "tests/platform/ui/test_dialog.h"

namespace {

int Ticks(const TestDialog& d, int id) {
  int count = 0;
  for (const Notification& n : d.log) count += n.message == WM_TIMER && n.id == id ? 1 : 0;
  return count;
}

TEST(WindowTimer, PeriodHasAFloorOfTenAndTicksReachTheMap) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    EXPECT_EQ(d.SetTimer(1, 0), UINT_PTR{1});
    EXPECT_EQ(TimerPeriodForTest(d, 1), 10);
    d.SetTimer(2, 9);
    EXPECT_EQ(TimerPeriodForTest(d, 2), 10);
    d.SetTimer(2, 25);  // restarting an id changes its period
    EXPECT_EQ(TimerPeriodForTest(d, 2), 25);
    EXPECT_TRUE(d.KillTimer(2));
    EXPECT_FALSE(d.KillTimer(2));
    EXPECT_EQ(TimerPeriodForTest(d, 2), -1);

    // Generous bound: a loaded machine may be slow, never this slow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ticks(d, 1) >= 3; }, 10000));
    EXPECT_EQ(Ticks(d, 2), 0);
    EXPECT_TRUE(d.KillTimer(1));
    const int ticks = Ticks(d, 1);
    QTest::qWait(100);
    EXPECT_EQ(Ticks(d, 1), ticks);
    d.EndDialog(IDOK);
  });
  // No window, no timer.
  EXPECT_EQ(dialog.SetTimer(1, 10), UINT_PTR{0});
}

TEST(WindowTimer, KillingATimerFromItsOwnTickIsSafe) {
  struct KillsItself : TestDialog {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_TIMER) {
        ++ticks;
        KillTimer(wParam);
      }
      return TestDialog::WindowProc(message, wParam, lParam);
    }
    int ticks = 0;
  } dialog;
  dialog.RunWith([&](TestDialog& d) {
    d.SetTimer(1, 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.ticks > 0; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(dialog.ticks, 1);
    d.EndDialog(IDOK);
  });
}

// 32 x 32: columns 0-4 blue, rows 0-4 of the rest green, the rest red, and the
// bottom right pixel transparent.
std::vector<std::string> IconRows() {
  std::vector<std::string> rows;
  for (int y = 0; y < 32; ++y) {
    std::string row;
    for (int x = 0; x < 32; ++x) row += x < 5 ? 'b' : (y < 5 ? 'g' : 'r');
    rows.push_back(row);
  }
  rows[31][31] = '.';
  return rows;
}

const char* const* TestIconXpm() {
  static const std::vector<std::string> rows = IconRows();
  static std::vector<const char*> xpm = [] {
    std::vector<const char*> lines = {"32 32 4 1", "b c #0000FF", "g c #00FF00", "r c #FF0000", ". c None"};
    for (const std::string& row : rows) lines.push_back(row.c_str());
    return lines;
  }();
  return xpm.data();
}

TEST(MinimisedPainting, IconIsCentredAsTheHandlerComputesIt) {
  ASSERT_TRUE(RegisterIconResource(128, TestIconXpm(), nullptr));
  TestQtApp();
  HICON icon = LoadIcon(128);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIcon(129), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);

  TestDialog dialog;
  dialog.paintIcon = icon;
  dialog.RunWith([](TestDialog& d) {
    EXPECT_FALSE(d.IsIconic());
    const struct { int client, x; } cases[] = {{36, 2}, {33, 1}, {32, 0}, {20, -5}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.client);
      SetIconicForTest(d, true, c.client, c.client);
      EXPECT_TRUE(d.IsIconic());
      const QImage image = PaintForTest(d);
      ASSERT_EQ(image.size(), QSize(c.client, c.client));
      // Where the icon's first red pixel (5, 5) and its blue column 0 landed.
      EXPECT_EQ(QColor(image.pixel(c.x + 5, c.x + 5)), QColor(Qt::red));
      if (c.x >= 0) {
        EXPECT_EQ(QColor(image.pixel(c.x, c.x + 5)), QColor(Qt::blue));
      }
      if (c.x >= 1) {
        // Outside the icon: the erased background, opaque.
        EXPECT_NE(QColor(image.pixel(c.x - 1, c.x + 5)), QColor(Qt::blue));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
      }
      if (c.x >= 1 && c.x + 31 < c.client) {
        // The icon's transparent pixel shows the erased background.
        EXPECT_EQ(QColor(image.pixel(c.x + 31, c.x + 31)), QColor(image.pixel(0, 0)));
      }
    }
    // Not minimised: the handler's default painting, no icon.
    SetIconicForTest(d, false, 0, 0);
    const QImage normal = PaintForTest(d);
    EXPECT_NE(QColor(normal.pixel(7, 7)), QColor(Qt::red));
    d.EndDialog(IDOK);
  });
}

TEST(MinimisedPainting, DragIconAndWindowIcon) {
  ASSERT_TRUE(RegisterIconResource(130, TestIconXpm(), nullptr));
  TestQtApp();
  TestDialog dialog;
  dialog.paintIcon = LoadIcon(130);
  dialog.RunWith([](TestDialog& d) {
    EXPECT_EQ(reinterpret_cast<HICON>(d.SendMessage(WM_QUERYDRAGICON)), d.paintIcon);
    EXPECT_TRUE(WidgetForTest(d)->windowIcon().isNull());
    EXPECT_EQ(
        reinterpret_cast<HICON>(d.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(d.paintIcon))),
        nullptr);
    d.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(d.paintIcon));
    const QIcon windowIcon = WidgetForTest(d)->windowIcon();
    ASSERT_FALSE(windowIcon.isNull());
    EXPECT_EQ(windowIcon.pixmap(32, 32).toImage().pixelColor(10, 10), QColor(Qt::red));
    // BeginPaint outside a paint has nothing to give.
    PAINTSTRUCT paint;
    EXPECT_EQ(d.BeginPaint(&paint), nullptr);
    d.EndDialog(IDOK);
  });
}

}  // namespace
