#include "panel_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "panel/panel_ids.h"
#include "platform/ui/qt/ui_test_access.h"

INT_PTR RunPanel(const std::function<void(CQuilletDlg& panel)>& steps,
                 const std::function<void(CQuilletDlg& panel)>& afterEnd) {
  return RunPanelPrepared(nullptr, steps, afterEnd);
}

INT_PTR RunPanelPrepared(const std::function<void(CQuilletDlg& panel)>& before,
                         const std::function<void(CQuilletDlg& panel)>& steps,
                         const std::function<void(CQuilletDlg& panel)>& afterEnd) {
  CQuilletDlg panel(nullptr);
  if (before) before(panel);
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    steps(panel);
  });
  // A panel the steps failed to end is ended here, so that the suite goes on.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the panel did not end";
    panel.EndDialog(-2);
  });
  watchdog.start(60000);
  const INT_PTR result = panel.DoModal();
  EXPECT_TRUE(ran) << "the panel's modal loop never ran the test's steps";
  if (afterEnd) afterEnd(panel);
  return result;
}

void RunPanelSteps(const std::function<void(CQuilletDlg& panel)>& steps) {
  RunPanel([&](CQuilletDlg& panel) {
    steps(panel);
    panel.EndDialog(IDCANCEL);
  });
}

bool ActivatePanel(CWnd& panel) {
  QWidget* window = WidgetForTest(panel);
  if (window == nullptr) return false;
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

QWidget* ItemWidget(CWnd& panel, int id) {
  CWnd* item = panel.GetDlgItem(id);
  return item ? WidgetForTest(*item) : nullptr;
}

int SliderPos(CWnd& panel, int id) { return static_cast<int>(panel.SendDlgItemMessage(id, TBM_GETPOS)); }

bool IsChecked(CWnd& panel, int id) { return panel.IsDlgButtonChecked(id) == BST_CHECKED; }

bool IsEnabled(CWnd& panel, int id) {
  CWnd* item = panel.GetDlgItem(id);
  return item && item->IsWindowEnabled();
}

std::string ItemText(CWnd& panel, int id) {
  CWnd* item = panel.GetDlgItem(id);
  if (!item) return "<no item>";
  char text[128] = {};
  item->GetWindowText(text, sizeof text);
  return text;
}

void PressKey(CWnd& panel, int id, Qt::Key key) {
  QWidget* widget = ItemWidget(panel, id);
  ASSERT_NE(widget, nullptr) << "no item " << id;
  widget->setFocus();
  QTest::keyClick(widget, key);
}

void MoveSliderTo(CWnd& panel, int id, int position) {
  const int minimum = static_cast<int>(panel.SendDlgItemMessage(id, TBM_GETRANGEMIN));
  // Up and Left step toward the minimum, Down and Right toward the maximum.
  const bool fromBelow = position == minimum;
  panel.SendDlgItemMessage(id, TBM_SETPOS, TRUE, fromBelow ? position + 1 : position - 1);
  PressKey(panel, id, fromBelow ? Qt::Key_Up : Qt::Key_Down);
  EXPECT_EQ(SliderPos(panel, id), position) << "slider " << id;
}

void Click(CWnd& panel, int id) {
  QWidget* widget = ItemWidget(panel, id);
  ASSERT_NE(widget, nullptr) << "no item " << id;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void End(CWnd& panel, Ending ending) {
  switch (ending) {
    case Ending::kCloseButton:
      WidgetForTest(panel)->close();
      break;
    case Ending::kEnter:
      PressKey(panel, kIdVolume, Qt::Key_Return);
      break;
    case Ending::kEscape:
      PressKey(panel, kIdVolume, Qt::Key_Escape);
      break;
  }
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QTest::qWait(5);
  }
  return true;
}

void Pump(int ms) { QTest::qWait(ms); }

QuestionAnswers::QuestionAnswers(int answer) : answer(answer) {
  m_previous = SetQuestionAnswer([this](const char*, const char* text) {
    asked.emplace_back(text);
    return this->answer;
  });
}

QuestionAnswers::~QuestionAnswers() { SetQuestionAnswer(m_previous); }
