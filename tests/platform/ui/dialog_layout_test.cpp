// Dialog units follow the font actually used; items come from the template with
// their styles.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "platform/ui/qt/ui_test_access.h"
#include "tests/platform/ui/test_dialog.h"

namespace {

struct Layout {
  QSize dialog;
  QRect vertical;
  QRect horizontal;
  int baseX = 0;
  int baseY = 0;
  QFont font;
  bool fixed = false;
};

Layout MeasureLayout(int pointSize) {
  TestDialog dialog(TestTemplate(pointSize));
  Layout layout;
  dialog.RunWith([&](TestDialog& d) {
    QWidget* window = WidgetForTest(d);
    layout.dialog = window->size();
    layout.fixed = window->minimumSize() == window->maximumSize();
    layout.vertical = d.Item(kVertical)->geometry();
    layout.horizontal = d.Item(kHorizontal)->geometry();
    layout.font = window->font();
    // Independently of the layer: the average width of the alphabet and the height.
    const QFontMetrics metrics(window->font());
    layout.baseX = static_cast<int>(std::lround(
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
        52.0));
    layout.baseY = metrics.height();
    d.EndDialog(IDOK);
  });
  return layout;
}

int Px(int units, int base, int divisor) {
  return static_cast<int>(std::lround(double(units) * base / divisor));
}

TEST(DialogLayout, DialogUnitsFollowTheFontActuallyUsed) {
  for (int pointSize : {8, 16}) {
    SCOPED_TRACE(pointSize);
    const Layout layout = MeasureLayout(pointSize);
    // The requested face is absent here: a real face at the requested size stands in.
    EXPECT_EQ(layout.font.pointSize(), pointSize);
    EXPECT_TRUE(QFontInfo(layout.font).exactMatch() ||
                QFontInfo(layout.font).family().compare(layout.font.family(), Qt::CaseInsensitive) == 0);
    ASSERT_GT(layout.baseX, 0);
    // Within one pixel of the base units' rounding.
    EXPECT_NEAR(layout.dialog.width(), Px(210, layout.baseX, 4), 1);
    EXPECT_NEAR(layout.dialog.height(), Px(120, layout.baseY, 8), 1);
    EXPECT_NEAR(layout.vertical.x(), Px(70, layout.baseX, 4), 1);
    EXPECT_NEAR(layout.vertical.height(), Px(85, layout.baseY, 8), 1);
    EXPECT_NEAR(layout.horizontal.width(), Px(100, layout.baseX, 4), 1);
    EXPECT_TRUE(layout.fixed);
  }
}

TEST(DialogLayout, LayoutKeepsItsProportionsAtAnyFontSize) {
  const Layout small = MeasureLayout(8);
  const Layout large = MeasureLayout(16);
  const double scaleX = double(large.dialog.width()) / small.dialog.width();
  const double scaleY = double(large.dialog.height()) / small.dialog.height();
  EXPECT_GT(scaleX, 1.6);
  EXPECT_GT(scaleY, 1.6);
  // Every item grows with the dialog.
  EXPECT_NEAR(double(large.vertical.x()) / small.vertical.x(), scaleX, 0.05);
  EXPECT_NEAR(double(large.horizontal.width()) / small.horizontal.width(), scaleX, 0.05);
  EXPECT_NEAR(double(large.vertical.height()) / small.vertical.height(), scaleY, 0.05);
}

TEST(DialogLayout, ItemsFollowTheirStyles) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    QWidget* window = WidgetForTest(d);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Layer test"));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // The credit line is disabled, so drawn greyed; the rest is enabled.
    int credits = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
      if (label->text() != QStringLiteral("Credit")) continue;
      ++credits;
      EXPECT_FALSE(label->isEnabled());
    }
    EXPECT_EQ(credits, 1);
    EXPECT_TRUE(d.GetDlgItem(kStart)->IsWindowEnabled());
    EXPECT_EQ(d.GetDlgItem(9999), nullptr);

    // Enable and disable through the layer.
    EXPECT_FALSE(d.GetDlgItem(kStart)->EnableWindow(FALSE));
    EXPECT_FALSE(d.Item(kStart)->isEnabled());
    EXPECT_TRUE(d.GetDlgItem(kStart)->EnableWindow(TRUE));
    EXPECT_TRUE(d.Item(kStart)->isEnabled());

    // Texts can be replaced; the readout of the text is what was set.
    d.GetDlgItem(kTwoLines)->SetWindowText("440 Hz");
    char text[32];
    EXPECT_EQ(d.m_twoLines.GetWindowText(text, sizeof text), 6);
    EXPECT_STREQ(text, "440 Hz");
    EXPECT_EQ(qobject_cast<QLabel*>(d.Item(kTwoLines))->text(), QStringLiteral("440 Hz"));
    d.EndDialog(IDOK);
  });
}

TEST(DialogLayout, MembersAreBoundDuringInitAndDetachedAfterTheRun) {
  TestDialog dialog;
  for (int run = 0; run < 2; ++run) {
    dialog.membersBoundAtInit = false;
    CWnd* itemDuringRun = nullptr;
    EXPECT_EQ(dialog.RunWith([&](TestDialog& d) {
      itemDuringRun = d.GetDlgItem(kVertical);
      d.EndDialog(7);
    }),
              7);
    EXPECT_TRUE(dialog.membersBoundAtInit);
    // The bound member is what the dialog hands out for its id.
    EXPECT_EQ(itemDuringRun, &dialog.m_vertical);
    EXPECT_EQ(dialog.m_vertical.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_vertical.GetPos(), 0);  // an unattached control answers 0
  }
}

TEST(DialogLayout, RegisteredTemplateIsFoundByIdAndAMissingOneFails) {
  TestQtApp();
  ASSERT_TRUE(RegisterDialogResource(4711, &TestTemplate()));
  EXPECT_EQ(FindDialogResource(4711), &TestTemplate());
  CDialog byId(4711u);
  QTimer::singleShot(0, [&] { byId.EndDialog(IDCANCEL); });
  EXPECT_EQ(byId.DoModal(), IDCANCEL);
  CDialog missing(4712u);
  EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
