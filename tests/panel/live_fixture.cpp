#include "live_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "panel_fixture.h"

void SendKeyCode(bool press, int keyCode, bool autoRepeat) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  ASSERT_NE(target, nullptr) << "no window has the keyboard";
  QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                  static_cast<quint32>(keyCode), 0, 0, QString(), autoRepeat);
  QApplication::sendEvent(target, &event);
}

void TapKeyCode(int keyCode) {
  SendKeyCode(true, keyCode);
  SendKeyCode(false, keyCode);
}

std::vector<std::string> ChooseFromContextMenu(CWnd& panel, int id, const std::string& choose, bool menuKey) {
  std::vector<std::string> offered;
  QWidget* item = ItemWidget(panel, id);
  if (item == nullptr) {
    ADD_FAILURE() << "no item " << id;
    return offered;
  }
  // The menu runs its own loop: the answer comes from a timer inside it.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    answer.stop();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      offered.push_back(action->text().toStdString());
      if (action->text().toStdString() == choose) chosen = action;
    }
    if (chosen != nullptr) {
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      menu->close();
    }
  });
  answer.start(5);
  const QPoint centre = item->rect().center();
  if (menuKey) {
    // The key opens the focus widget's menu, and the panel has the focus only while it
    // is the active window, which it becomes again a moment after a menu has closed.
    if (!ActivatePanel(panel)) {
      ADD_FAILURE() << "the panel did not become the active window";
      return offered;
    }
    item->setFocus();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, item->mapToGlobal(centre));
    QApplication::sendEvent(item, &event);
  } else {
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, item->mapToGlobal(centre));
    QApplication::sendEvent(item, &event);
  }
  answer.stop();
  return offered;
}

ScratchConfigHome::ScratchConfigHome()
    : m_previous(qgetenv("XDG_CONFIG_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
  qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
}

ScratchConfigHome::~ScratchConfigHome() {
  if (m_hadPrevious) {
    qputenv("XDG_CONFIG_HOME", m_previous);
  } else {
    qunsetenv("XDG_CONFIG_HOME");
  }
}

std::string ScratchConfigHome::File(const char* organisation, const char* application) const {
  return (m_dir.path() + "/" + organisation + "/" + application + ".conf").toStdString();
}
