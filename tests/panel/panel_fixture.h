#pragma once
// What the panel tests share: a panel run modally with the test's steps queued
// inside its modal loop, ways to reach its items by id and drive them as a user
// does (keys, mouse), and waits that keep the event loop running.
#include <QString>
#include <QWidget>
#include <QtTest/QTest>

#include <functional>
#include <string>
#include <vector>

#include "engine/synth_engine.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/question_box.h"
#include "tests/support/engine_reset.h"

// Runs a new panel modally; `steps` runs inside the modal loop once the panel is
// initialised and must end it (EndDialog, or one of the user's endings).
// `afterEnd`, when given, runs once DoModal has returned, before the panel object
// is destroyed. Returns what DoModal returned.
INT_PTR RunPanel(const std::function<void(CQuilletDlg& panel)>& steps,
                 const std::function<void(CQuilletDlg& panel)>& afterEnd = nullptr);

// As RunPanel, with the panel ended (IDCANCEL) once the steps return, also when a
// failed ASSERT left them early.
void RunPanelSteps(const std::function<void(CQuilletDlg& panel)>& steps);

// Makes the panel the active window, as the desktop does when it comes up: the
// keyboard focus needs it. False when it never became active.
bool ActivatePanel(CWnd& panel);
// As above, with `before` called on the panel object before its modal run.
INT_PTR RunPanelPrepared(const std::function<void(CQuilletDlg& panel)>& before,
                         const std::function<void(CQuilletDlg& panel)>& steps,
                         const std::function<void(CQuilletDlg& panel)>& afterEnd = nullptr);

QWidget* ItemWidget(CWnd& panel, int id);
int SliderPos(CWnd& panel, int id);
bool IsChecked(CWnd& panel, int id);
bool IsEnabled(CWnd& panel, int id);
std::string ItemText(CWnd& panel, int id);

// A key press on the item, as a user with the focus on it.
void PressKey(CWnd& panel, int id, Qt::Key key);
// Puts a slider at `position` the way a user would: from one step away, with an
// arrow key, so that the panel is notified of exactly this position.
void MoveSliderTo(CWnd& panel, int id, int position);
// A left click in the middle of the item.
void Click(CWnd& panel, int id);

// The user's ways of ending the panel: the title bar's close button, and Enter and
// Escape with the focus on a slider (not on a push button, where Enter presses it).
enum class Ending { kCloseButton, kEnter, kEscape };
void End(CWnd& panel, Ending ending);

// Keeps the event loop running until the condition holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
// Keeps the event loop running for ms.
void Pump(int ms);

// While it lives, the question about unsaved changes is answered `answer`, and what
// it asked is kept. Without one a question fails the test (see test_main.cpp).
class QuestionAnswers {
 public:
  explicit QuestionAnswers(int answer);
  ~QuestionAnswers();
  QuestionAnswers(const QuestionAnswers&) = delete;
  QuestionAnswers& operator=(const QuestionAnswers&) = delete;

  std::vector<std::string> asked;
  int answer;

 private:
  QuestionAnswer m_previous;
};
