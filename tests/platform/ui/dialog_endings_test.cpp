// Every way of ending the dialog, and what each goes through.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/qt/ui_test_access.h"
#include "tests/platform/ui/test_dialog.h"

namespace {

bool SawClose(const TestDialog& d) {
  for (const Notification& n : d.log) {
    if (n.message == WM_CLOSE) return true;
  }
  return false;
}

struct Ending {
  const char* name;
  std::function<void(TestDialog&)> act;
  INT_PTR result;
  int okCalls;
  int cancelCalls;
  bool closeHandler;
};

TEST(DialogEndings, EnterEscapeAndTheCloseButton) {
  const Ending endings[] = {
      {"Enter on a trackbar is OK",
       [](TestDialog& d) {
         d.Item(kVertical)->setFocus();
         QTest::keyClick(d.Item(kVertical), Qt::Key_Return);
       },
       IDOK, 1, 0, false},
      {"keypad Enter on a radio is OK",
       [](TestDialog& d) {
         d.Item(kAlpha)->setFocus();
         QTest::keyClick(d.Item(kAlpha), Qt::Key_Enter, Qt::KeypadModifier);
       },
       IDOK, 1, 0, false},
      {"Escape is Cancel",
       [](TestDialog& d) {
         d.Item(kHorizontal)->setFocus();
         QTest::keyClick(d.Item(kHorizontal), Qt::Key_Escape);
       },
       IDCANCEL, 0, 1, false},
      {"the close button is WM_CLOSE, then Cancel", [](TestDialog& d) { WidgetForTest(d)->close(); },
       IDCANCEL, 0, 1, true},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    TestDialog dialog;
    EXPECT_EQ(dialog.RunWith(e.act), e.result);
    EXPECT_EQ(dialog.okCalls, e.okCalls);
    EXPECT_EQ(dialog.cancelCalls, e.cancelCalls);
    EXPECT_EQ(SawClose(dialog), e.closeHandler);
  }
}

TEST(DialogEndings, UnmappedCloseIsCancel) {
  TestQtApp();
  CDialog bare(&TestTemplate());
  QTimer::singleShot(0, [&] { WidgetForTest(bare)->close(); });
  EXPECT_EQ(bare.DoModal(), IDCANCEL);
}

TEST(DialogEndings, EnterOnAPushButtonClicksItAndTheDialogGoesOn) {
  TestDialog dialog;
  const INT_PTR result = dialog.RunWith([](TestDialog& d) {
    d.Item(kStart)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), d.Item(kStart));
    QTest::keyClick(d.Item(kStart), Qt::Key_Return);
    EXPECT_EQ(d.startClicks, 1);
    EXPECT_EQ(d.okCalls, 0);
    d.EndDialog(5);
  });
  EXPECT_EQ(result, 5);
}

TEST(DialogEndings, EndingDuringInitialisationSkipsTheRun) {
  struct EndsAtInit : TestDialog {
    BOOL OnInitDialog() override {
      TestDialog::OnInitDialog();
      EndDialog(IDCANCEL);
      return TRUE;
    }
  } dialog;
  TestQtApp();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
