// Auto radio groups by template order, check states, the hidden check box, tab
// order and captions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "platform/ui/qt/ui_test_access.h"
#include "tests/platform/ui/test_dialog.h"

namespace {

std::vector<int> CheckedRadios(TestDialog& d) {
  std::vector<int> checked;
  for (int id : {kAlpha, kBeta, kGamma, kDelta, kLight}) {
    if (d.IsDlgButtonChecked(id) == BST_CHECKED) checked.push_back(id);
  }
  return checked;
}

void Click(TestDialog& d, int id) {
  QWidget* widget = d.Item(id);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, widget->height() / 2));
}

TEST(RadioButtons, AUserClickChecksItAndUnchecksOnlyItsOwnGroup) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    // SetCheck changes only its own button: two radios of a group may be checked.
    d.CheckDlgButton(kAlpha, BST_CHECKED);
    d.SendDlgItemMessage(kBeta, BM_SETCHECK, BST_CHECKED);
    d.CheckDlgButton(kGamma, BST_CHECKED);
    d.CheckDlgButton(kDelta, BST_CHECKED);
    EXPECT_EQ(CheckedRadios(d), (std::vector<int>{kAlpha, kBeta, kGamma, kDelta}));
    EXPECT_TRUE(d.log.empty());

    // Delta's group began at the static with WS_GROUP, not at Alpha.
    d.log.clear();
    Click(d, kDelta);
    EXPECT_EQ(CheckedRadios(d), (std::vector<int>{kAlpha, kBeta, kDelta}));
    ASSERT_EQ(d.log.size(), 1u);
    EXPECT_EQ(d.log[0].message, UINT{WM_COMMAND});
    EXPECT_EQ(d.log[0].code, BN_CLICKED);
    EXPECT_EQ(d.log[0].id, kDelta);

    // A click on a checked radio keeps it checked and still notifies.
    Click(d, kDelta);
    EXPECT_EQ(CheckedRadios(d), (std::vector<int>{kAlpha, kBeta, kDelta}));
    EXPECT_EQ(d.log.size(), 2u);

    Click(d, kAlpha);
    EXPECT_EQ(CheckedRadios(d), (std::vector<int>{kAlpha, kDelta}));

    // A radio alone in its group only checks itself; BM_CLICK acts as a click.
    d.SendDlgItemMessage(kLight, BM_CLICK);
    EXPECT_EQ(CheckedRadios(d), (std::vector<int>{kAlpha, kDelta, kLight}));
    d.CheckDlgButton(kLight, BST_UNCHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(kLight), BST_UNCHECKED);
    d.EndDialog(IDOK);
  });
}

TEST(RadioButtons, ARadioWithoutCaptionShowsItsIndicator) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    QWidget* light = d.Item(kLight);
    const QImage unchecked = light->grab().toImage();
    d.CheckDlgButton(kLight, BST_CHECKED);
    const QImage checked = light->grab().toImage();
    // Something is drawn, and the check state shows.
    EXPECT_GT(InkRows(*light), 0);
    EXPECT_NE(unchecked, checked);
    d.EndDialog(IDOK);
  });
}

TEST(Buttons, PushButtonClickReachesItsMapEntry) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    QTest::mouseClick(d.Item(kStart), Qt::LeftButton);
    EXPECT_EQ(d.startClicks, 1);
    d.m_start.EnableWindow(FALSE);
    QTest::mouseClick(d.Item(kStart), Qt::LeftButton);
    EXPECT_EQ(d.startClicks, 1);  // a disabled button takes no click
    d.EndDialog(IDOK);
  });
}

TEST(Buttons, HiddenCheckBoxKeepsItsStateButCannotBeReached) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    ASSERT_NE(d.GetDlgItem(kGate), nullptr);
    EXPECT_EQ(d.m_gate.GetDlgCtrlID(), kGate);
    d.m_gate.SetCheck(BST_CHECKED);
    EXPECT_EQ(d.m_gate.GetCheck(), BST_CHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(kGate), BST_CHECKED);
    EXPECT_FALSE(d.m_gate.IsWindowVisible());

    // A click where it lies reaches nothing.
    QWidget* window = WidgetForTest(d);
    const QPoint where = d.Item(kGate)->geometry().center();
    d.log.clear();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, where);
    EXPECT_EQ(d.m_gate.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(d.log.empty());

    // Tab visits the tab stops in template order and skips it.
    d.Item(kVertical)->setFocus();
    std::vector<int> visited;
    for (int i = 0; i < 8; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      CWnd* focused = nullptr;
      for (int id :
           {kVertical, kHorizontal, kStart, kGate, kStop, kAlpha, kBeta, kGamma, kDelta, kLight, kPlain}) {
        if (d.Item(id) == QApplication::focusWidget()) focused = d.GetDlgItem(id);
      }
      visited.push_back(focused != nullptr ? focused->GetDlgCtrlID() : 0);
    }
    EXPECT_EQ(visited, (std::vector<int>{kHorizontal, kStart, kStop, kVertical, kHorizontal, kStart, kStop,
                                         kVertical}));
    d.EndDialog(IDOK);
  });
}

TEST(Captions, DoubledAmpersandIsPlainAndASingleOneIsAMnemonic) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    // The static shows S&H; its text stays as set.
    EXPECT_EQ(qobject_cast<QLabel*>(d.Item(kSandH))->text(), QStringLiteral("S&H"));
    char text[16];
    d.GetDlgItem(kSandH)->GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, "S&&H");

    // "&Go": Alt+G clicks it. "S&&H": Alt+H does nothing.
    // A mnemonic clicks its button the way a click animates: a little later.
    QWidget* window = WidgetForTest(d);
    QTest::keyClick(window, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.startClicks == 1; }, 5000));
    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.IsDlgButtonChecked(kAlpha) == BST_CHECKED; }, 5000));
    QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(d.IsDlgButtonChecked(kDelta), BST_UNCHECKED);
    d.EndDialog(IDOK);
  });
}

TEST(Captions, CarriageReturnLineFeedBreaksTheLine) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    const int lineHeight = QFontMetrics(WidgetForTest(d)->font()).height();
    // Same boxes, same letters: the broken caption takes one more line of ink.
    EXPECT_GE(InkRows(*d.Item(kTwoLines)), InkRows(*d.Item(kOneLine)) + lineHeight / 2);
    EXPECT_GE(InkRows(*d.Item(kStop)), InkRows(*d.Item(kPlain)) + lineHeight / 2);
    d.EndDialog(IDOK);
  });
}

}  // namespace
