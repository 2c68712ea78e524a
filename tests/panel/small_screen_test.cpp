// The panel on a real X screen (Xvfb, no window manager) of the size the wrapper
// chose: where the screen is too small for it the window fits the available area,
// the template area scrolls inside it, every control can be scrolled into view
// (and Tab brings each focused one into view), and the menu bar stays outside the
// scrolled area; where the screen is large enough, nothing changes.
//   panel_screen_tests fit|scroll   (run by small_screen_test.sh under scripts/with-private-x.sh)
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <string>

#include "panel/quillet_dlg.h"
#include "platform/ui/qt/ui_test_access.h"
#include "tests/support/engine_reset.h"

namespace {

std::string s_expected;  // "fit" or "scroll", for the screen the wrapper made

std::string NameOf(QWidget* widget) {
  return widget->metaObject()->className() + std::string(" \"") + widget->accessibleName().toStdString() +
         "\"";
}

bool ShownInView(QScrollArea* view, QWidget* widget) {
  const QRect inView(widget->mapTo(view->viewport(), QPoint(0, 0)), widget->size());
  return view->viewport()->rect().contains(inView);
}

TEST(PanelScreen, FitsTheScreenAndEveryControlCanBeReached) {
  ASSERT_TRUE(s_expected == "fit" || s_expected == "scroll") << "run as: panel_screen_tests fit|scroll";
  ResetEngine();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  CQuilletDlg panel(nullptr);
  QTimer::singleShot(0, [&] {
    QWidget* window = WidgetForTest(panel);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* view = window->findChild<QScrollArea*>();
    ASSERT_NE(view, nullptr);
    QWidget* area = view->widget();
    ASSERT_NE(area, nullptr);
    QMenuBar* menuBar = window->findChild<QMenuBar*>();
    const int menuHeight = menuBar != nullptr ? menuBar->height() : 0;
    const bool fits = area->width() <= available.width() && area->height() + menuHeight <= available.height();
    ASSERT_EQ(fits, s_expected == "fit")
        << "the screen is not the size the case is about: area " << area->width() << "x" << area->height()
        << " on " << available.width() << "x" << available.height();

    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << "window at " << window->x() << "," << window->y() << " size " << window->width() << "x"
        << window->height();
    if (menuBar != nullptr) {
      EXPECT_FALSE(view->isAncestorOf(menuBar)) << "the menu bar scrolls with the panel";
      EXPECT_TRUE(window->rect().contains(menuBar->geometry()));
    }
    if (fits) {
      // As it always was: the window is the template area (and the menu bar), no scroll bar.
      EXPECT_EQ(window->size(), QSize(area->width(), area->height() + menuHeight));
      EXPECT_EQ(view->size(), area->size());
      EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    } else {
      EXPECT_LT(view->width(), area->width());
      EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    }

    // Every control can be scrolled into view.
    int controls = 0;
    for (QWidget* item : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!item->isVisibleTo(window)) continue;
      ++controls;
      view->ensureWidgetVisible(item, 0, 0);
      EXPECT_TRUE(ShownInView(view, item)) << NameOf(item) << " cannot be scrolled into view";
    }
    EXPECT_GT(controls, 60);
    // And Tab brings each control it reaches into view.
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    // The X server gives the focus a moment after the window asks for it.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // A failure ends the walk, not the test's run: the panel must still be ended.
    QWidget* first = QApplication::focusWidget();
    EXPECT_NE(first, nullptr) << "no control has the focus";
    for (int press = 0; first != nullptr && press < 80; ++press) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QApplication::processEvents();
      QWidget* focused = QApplication::focusWidget();
      if (focused == nullptr) {
        ADD_FAILURE() << "Tab left no control with the focus";
        break;
      }
      if (area->isAncestorOf(focused)) {
        EXPECT_TRUE(ShownInView(view, focused)) << NameOf(focused) << " after Tab";
      }
      if (focused == first) break;
    }
    panel.EndDialog(IDCANCEL);
  });
  panel.DoModal();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) s_expected = argv[1];
  return RUN_ALL_TESTS();
}
