// The keyboard in a dialog: a radio group with a tab stop is one stop, on its
// checked button; the arrows select within the group, one click each; Space clicks
// the focused button; the focused control carries a mark that stands out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "tests/platform/ui/test_dialog.h"

namespace {

enum KeyboardItem : int {
  kOne = 601,  // radio, starts a group and carries its tab stop
  kTwo = 602,
  kThree = 603,  // disabled
  kFour = 604,
  kPush = 610,     // push button, ends the group
  kFive = 605,     // radio, starts a group without a tab stop
  kSix = 606,      // radio
  kSlider = 620,   // vertical trackbar
  kGateBox = 630,  // hidden check box with a tab stop
};

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr DWORD kRadio = kShown | BS_AUTORADIOBUTTON;

const DialogItemTemplate kItems[] = {
    {DialogItemClass::Button, kOne, "One", 5, 5, 50, 10, kRadio | WS_GROUP | WS_TABSTOP, 0},
    {DialogItemClass::Button, kTwo, "Two", 5, 17, 50, 10, kRadio, 0},
    {DialogItemClass::Button, kThree, "Three", 5, 29, 50, 10, kRadio | WS_DISABLED, 0},
    {DialogItemClass::Button, kFour, "Four", 5, 41, 50, 10, kRadio, 0},
    {DialogItemClass::Button, kPush, "Push", 70, 5, 40, 14, kShown | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP,
     0},
    {DialogItemClass::Button, kFive, "Five", 5, 60, 50, 10, kRadio | WS_GROUP, 0},
    {DialogItemClass::Button, kSix, "Six", 5, 72, 50, 10, kRadio, 0},
    {DialogItemClass::Trackbar, kSlider, nullptr, 120, 5, 20, 85,
     kShown | TBS_VERT | TBS_BOTH | TBS_NOTICKS | WS_GROUP | WS_TABSTOP, 0},
    {DialogItemClass::Button, kGateBox, "Gate", 70, 40, 31, 10, WS_CHILD | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
};

const DialogTemplate kKeyboardTemplate = {0,
                                          0,
                                          150,
                                          95,
                                          "Keyboard",
                                          "MS Sans Serif",
                                          8,
                                          WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT,
                                          0,
                                          kItems,
                                          static_cast<int>(std::size(kItems))};

int FocusedId(TestDialog& d) {
  for (const DialogItemTemplate& item : kItems) {
    if (d.Item(item.id) == QApplication::focusWidget()) return item.id;
  }
  return 0;
}

std::vector<int> TabStops(TestDialog& d, Qt::Key key, int presses) {
  std::vector<int> visited;
  for (int i = 0; i < presses; ++i) {
    QTest::keyClick(QApplication::focusWidget(), key);
    visited.push_back(FocusedId(d));
  }
  return visited;
}

std::vector<int> Clicks(const TestDialog& d) {
  std::vector<int> ids;
  for (const Notification& n : d.log) {
    if (n.message == WM_COMMAND && n.code == BN_CLICKED) ids.push_back(n.id);
  }
  return ids;
}

TEST(Keyboard, ARadioGroupWithATabStopIsOneStopOnItsCheckedButton) {
  TestDialog dialog(kKeyboardTemplate);
  dialog.RunWith([](TestDialog& d) {
    // Nothing checked: the stop is where the template put it. The group without a
    // tab stop and the hidden check box are never reached.
    d.Item(kSlider)->setFocus();
    EXPECT_EQ(TabStops(d, Qt::Key_Tab, 3), (std::vector<int>{kOne, kPush, kSlider}));

    // The stop follows the check, whoever makes it, both ways round.
    d.CheckDlgButton(kFour, BST_CHECKED);
    EXPECT_EQ(TabStops(d, Qt::Key_Tab, 3), (std::vector<int>{kFour, kPush, kSlider}));
    EXPECT_EQ(TabStops(d, Qt::Key_Backtab, 3), (std::vector<int>{kPush, kFour, kSlider}));

    // A disabled checked button takes the group out of the round, as any disabled control.
    d.CheckDlgButton(kFour, BST_UNCHECKED);
    d.CheckDlgButton(kThree, BST_CHECKED);
    EXPECT_EQ(TabStops(d, Qt::Key_Tab, 2), (std::vector<int>{kPush, kSlider}));
    EXPECT_TRUE(d.log.empty()) << "moving the focus clicked something";
    d.EndDialog(IDOK);
  });
}

TEST(Keyboard, ArrowsSelectWithinTheGroupOneClickEach) {
  const struct {
    Qt::Key key;
    int selected;  // skipping the disabled Three, wrapping at both ends
  } kPresses[] = {{Qt::Key_Down, kTwo}, {Qt::Key_Down, kFour}, {Qt::Key_Right, kOne},
                  {Qt::Key_Up, kFour},  {Qt::Key_Left, kTwo},  {Qt::Key_Up, kOne}};
  TestDialog dialog(kKeyboardTemplate);
  dialog.RunWith([&](TestDialog& d) {
    d.CheckDlgButton(kOne, BST_CHECKED);
    d.Item(kOne)->setFocus();
    std::vector<int> expectedClicks;
    for (const auto& press : kPresses) {
      QTest::keyClick(QApplication::focusWidget(), press.key);
      expectedClicks.push_back(press.selected);
      EXPECT_EQ(FocusedId(d), press.selected) << "key " << press.key;
      for (int id : {kOne, kTwo, kThree, kFour}) {
        EXPECT_EQ(d.IsDlgButtonChecked(id), id == press.selected ? BST_CHECKED : BST_UNCHECKED)
            << "key " << press.key << " radio " << id;
      }
      EXPECT_EQ(Clicks(d), expectedClicks) << "key " << press.key;
    }
    // The other group was left alone; its arrows work the same once the mouse gives
    // it the focus.
    EXPECT_EQ(d.IsDlgButtonChecked(kFive), BST_UNCHECKED);
    d.Item(kSix)->setFocus();
    d.log.clear();
    QTest::keyClick(d.Item(kSix), Qt::Key_Down);
    EXPECT_EQ(Clicks(d), (std::vector<int>{kFive}));
    EXPECT_EQ(d.IsDlgButtonChecked(kSix), BST_UNCHECKED);
    d.EndDialog(IDOK);
  });
}

TEST(Keyboard, SpaceClicksTheFocusedButton) {
  TestDialog dialog(kKeyboardTemplate);
  dialog.RunWith([](TestDialog& d) {
    for (int id : {kPush, kTwo}) {
      d.log.clear();
      d.Item(id)->setFocus();
      QTest::keyClick(d.Item(id), Qt::Key_Space);
      EXPECT_EQ(Clicks(d), (std::vector<int>{id}));
    }
    EXPECT_EQ(d.IsDlgButtonChecked(kTwo), BST_CHECKED);
    d.EndDialog(IDOK);
  });
}

double Luminance(QRgb colour) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

// The mark is two pixels deep at the widget's scale, on every side, and stands out
// from what lies there without it by the contrast asked of focus indicators (3:1).
// Run at 1x and, as its own test, at QT_SCALE_FACTOR=2.
TEST(FocusMark, TheFocusedControlIsRingedTwoPixelsDeepAtItsScale) {
  TestDialog dialog(kKeyboardTemplate);
  dialog.RunWith([](TestDialog& d) {
    for (int id : {kTwo, kPush, kSlider}) {
      QWidget* widget = d.Item(id);
      d.Item(id == kPush ? kSlider : kPush)->setFocus();
      const QImage without = widget->grab().toImage();
      widget->setFocus();
      ASSERT_TRUE(widget->hasFocus());
      const QImage with = widget->grab().toImage();
      ASSERT_EQ(with.size(), without.size());

      const int scale = static_cast<int>(std::lround(with.devicePixelRatio()));
      if (const char* factor = std::getenv("QT_SCALE_FACTOR")) {
        EXPECT_EQ(scale, std::atoi(factor)) << "the test did not run at the scale it was asked for";
      }
      const int depth = 2 * scale;
      const int w = with.width();
      const int h = with.height();
      for (int i = 0; i < depth; ++i) {
        const struct {
          const char* side;
          int x;
          int y;
        } kSides[] = {
            {"left", i, h / 2}, {"right", w - 1 - i, h / 2}, {"top", w / 2, i}, {"bottom", w / 2, h - 1 - i}};
        for (const auto& side : kSides) {
          EXPECT_GE(Contrast(with.pixel(side.x, side.y), without.pixel(side.x, side.y)), 3.0)
              << "item " << id << " " << side.side << " edge, " << i << " pixels in, scale " << scale;
        }
      }
    }
    d.EndDialog(IDOK);
  });
}

}  // namespace
