// Trackbars move as the platform's do and tell the dialog who moved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/ui/qt/ui_test_access.h"
#include "tests/platform/ui/test_dialog.h"

namespace {

struct KeyCase {
  Qt::Key key;
  int expectedPos;  // from 50 in 0..100 (page 20)
  UINT expectedCode;
};

const KeyCase kKeyCases[] = {
    {Qt::Key_Up, 49, TB_LINEUP},      {Qt::Key_Left, 49, TB_LINEUP},   {Qt::Key_Down, 51, TB_LINEDOWN},
    {Qt::Key_Right, 51, TB_LINEDOWN}, {Qt::Key_PageUp, 30, TB_PAGEUP}, {Qt::Key_PageDown, 70, TB_PAGEDOWN},
    {Qt::Key_Home, 0, TB_TOP},        {Qt::Key_End, 100, TB_BOTTOM},
};

TEST(Trackbar, KeysMoveAndNotifyWithTheSenderInBothOrientations) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    struct Orientation {
      CSliderCtrl* slider;
      UINT message;
    };
    for (const Orientation& o :
         {Orientation{&d.m_vertical, WM_VSCROLL}, Orientation{&d.m_horizontal, WM_HSCROLL}}) {
      QWidget* widget = WidgetForTest(*o.slider);
      EXPECT_EQ(o.slider->GetRangeMin(), 0);  // the default range
      EXPECT_EQ(o.slider->GetRangeMax(), 100);
      for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(testing::Message() << "message " << o.message << " key " << int{c.key});
        o.slider->SetPos(50);
        d.log.clear();
        QTest::keyClick(widget, c.key);
        EXPECT_EQ(o.slider->GetPos(), c.expectedPos);
        ASSERT_EQ(d.log.size(), 1u);
        EXPECT_EQ(d.log[0].message, o.message);
        EXPECT_EQ(d.log[0].code, c.expectedCode);
        EXPECT_EQ(d.log[0].sender, o.slider);  // the bound member object
      }
      // At an end a key changes nothing and tells nothing.
      o.slider->SetPos(0);
      d.log.clear();
      QTest::keyClick(widget, Qt::Key_Home);
      QTest::keyClick(widget, Qt::Key_Up);
      EXPECT_TRUE(d.log.empty());
    }
    d.EndDialog(IDOK);
  });
}

TEST(Trackbar, ProgramChangesDoNotNotify) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    d.log.clear();
    d.m_vertical.SetPos(77);
    d.m_vertical.SetRange(0, 10);  // clamps the position
    EXPECT_EQ(d.m_vertical.GetPos(), 10);
    d.m_vertical.SetRange(-100, 100);
    d.m_vertical.SetPos(-100);
    d.m_vertical.SetPos(500);
    EXPECT_EQ(d.m_vertical.GetPos(), 100);
    d.SendDlgItemMessage(kHorizontal, TBM_SETPOS, TRUE, 33);
    EXPECT_EQ(d.SendDlgItemMessage(kHorizontal, TBM_GETPOS), 33);
    d.m_horizontal.SetRangeMax(2000);
    EXPECT_EQ(d.SendDlgItemMessage(kHorizontal, TBM_GETRANGEMAX), 2000);
    EXPECT_TRUE(d.log.empty());
    d.EndDialog(IDOK);
  });
}

TEST(Trackbar, PageIsAFifthOfTheRangeAndAtLeastOne) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    const struct {
      int minimum, maximum, page;
    } cases[] = {{0, 100, 20}, {0, 2000, 400}, {-100, 100, 40}, {0, 3, 1}, {0, 0, 1}};
    QWidget* widget = WidgetForTest(d.m_vertical);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.maximum);
      d.m_vertical.SetRange(c.minimum, c.maximum);
      EXPECT_EQ(d.m_vertical.GetPageSize(), c.page);
      d.m_vertical.SetPos(c.minimum);
      QTest::keyClick(widget, Qt::Key_PageDown);
      EXPECT_EQ(d.m_vertical.GetPos(), std::min(c.minimum + c.page, c.maximum));
    }
    d.EndDialog(IDOK);
  });
}

TEST(Trackbar, VerticalMinimumIsAtTheTopForMouseAndWheel) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    auto* slider = qobject_cast<QSlider*>(WidgetForTest(d.m_vertical));
    ASSERT_NE(slider, nullptr);
    // Click the channel near the top: the thumb pages toward the minimum.
    d.m_vertical.SetPos(50);
    d.log.clear();
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() / 2, 3));
    EXPECT_LT(d.m_vertical.GetPos(), 50);
    ASSERT_FALSE(d.log.empty());
    EXPECT_EQ(d.log.back().message, UINT{WM_VSCROLL});
    EXPECT_EQ(d.log.back().sender, &d.m_vertical);

    // Near the bottom: toward the maximum.
    d.m_vertical.SetPos(50);
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier,
                      QPoint(slider->width() / 2, slider->height() - 3));
    EXPECT_GT(d.m_vertical.GetPos(), 50);

    // One wheel notch forward: one step toward the minimum, notified.
    d.m_vertical.SetPos(50);
    d.log.clear();
    const QPoint centre(slider->width() / 2, slider->height() / 2);
    QWheelEvent wheel(centre, slider->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(d.m_vertical.GetPos(), 49);
    EXPECT_EQ(d.log.size(), 1u);
    d.EndDialog(IDOK);
  });
}

TEST(Trackbar, DragNotifiesEveryMove) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    auto* slider = qobject_cast<QSlider*>(WidgetForTest(d.m_horizontal));
    d.m_horizontal.SetPos(0);
    d.log.clear();
    // Press on the thumb at the left end and drag right.
    const QPoint start(4, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(slider, QPoint(slider->width() / 2, slider->height() / 2));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier,
                        QPoint(slider->width() / 2, slider->height() / 2));
    EXPECT_GT(d.m_horizontal.GetPos(), 20);
    ASSERT_FALSE(d.log.empty());
    for (const Notification& n : d.log) {
      EXPECT_EQ(n.message, UINT{WM_HSCROLL});
      EXPECT_EQ(n.sender, &d.m_horizontal);
    }
    d.EndDialog(IDOK);
  });
}

TEST(Trackbar, TicksFollowTheStyleAndTheFrequency) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    auto* ticked = qobject_cast<QSlider*>(WidgetForTest(d.m_horizontal));
    auto* plain = qobject_cast<QSlider*>(WidgetForTest(d.m_vertical));
    EXPECT_EQ(plain->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(ticked->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(ticked->tickInterval(), 1);
    d.m_horizontal.SetTicFreq(100);
    EXPECT_EQ(ticked->tickInterval(), 100);
    d.EndDialog(IDOK);
  });
}

// Whether the groove shows the style's fill at a fraction along the slider (0 the top
// or the left): some pixel across the slider there is near the highlight colour.
bool FilledAt(QSlider& slider, double along) {
  const QImage image = slider.grab().toImage();
  const QColor highlight = slider.palette().color(QPalette::Highlight);
  const bool vertical = slider.orientation() == Qt::Vertical;
  const int at = static_cast<int>(along * ((vertical ? image.height() : image.width()) - 1));
  const int across = vertical ? image.width() : image.height();
  int nearest = 3 * 255;
  for (int i = 0; i < across; ++i) {
    const QColor c = vertical ? image.pixelColor(i, at) : image.pixelColor(at, i);
    nearest =
        std::min(nearest, std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                              std::abs(c.blue() - highlight.blue()));
  }
  return nearest < 60;
}

// The fill runs from the lowest value to the thumb: from the bottom of a vertical
// trackbar (whose minimum position is at the top), from the left of a horizontal one.
TEST(Trackbar, FillRunsFromTheLowestValueToTheThumb) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    const struct {
      CSliderCtrl* slider;
      int position;
      double along;
      bool filled;
    } cases[] = {
        {&d.m_vertical, 100, 0.5, false},  // the lowest value: the thumb at the bottom
        {&d.m_vertical, 0, 0.5, true},     // the highest: filled below the thumb at the top
        {&d.m_vertical, 50, 0.8, true},   {&d.m_vertical, 50, 0.2, false},
        {&d.m_horizontal, 0, 0.5, false}, {&d.m_horizontal, 100, 0.5, true},
        {&d.m_horizontal, 50, 0.2, true}, {&d.m_horizontal, 50, 0.8, false},
    };
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    for (QStyle* style : {fusion.get(), QApplication::style()}) {
      for (const auto& c : cases) {
        auto* slider = qobject_cast<QSlider*>(WidgetForTest(*c.slider));
        SCOPED_TRACE(testing::Message()
                     << style->name().toStdString() << " vertical " << (slider->orientation() == Qt::Vertical)
                     << " at " << c.position << " sampled at " << c.along);
        slider->setStyle(style);
        c.slider->SetPos(c.position);
        EXPECT_EQ(FilledAt(*slider, c.along), c.filled);
        slider->setStyle(nullptr);
      }
    }
    d.EndDialog(IDOK);
  });
}

}  // namespace
