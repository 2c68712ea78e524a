// The desktop message box from the GUI thread and from other threads, including a
// caller that is abandoned while the GUI thread waits for it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/message_box/message_box.h"
#include "platform/sync/sync.h"
#include "platform/ui/qt/message_box_qt.h"
#include "tests/platform/ui/test_dialog.h"

namespace {

QMessageBox* ShownBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

class DesktopMessageBox : public testing::Test {
 protected:
  void SetUp() override {
    TestQtApp();
    InstallDesktopMessageBox();
  }
  void TearDown() override { UninstallDesktopMessageBox(); }
};

// Clicks OK on the box once it shows; records what it showed.
struct BoxWatcher {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  int seen = 0;
  void Dismiss() {
    QMessageBox* box = ShownBox();
    if (box == nullptr) return;
    ++seen;
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  }
};

TEST_F(DesktopMessageBox, FromAnotherThreadWhileTheGuiThreadRunsItsLoop) {
  SetMessageBoxCaption("Corvane");
  std::atomic<int> returned{0};
  std::thread caller([&] {
    ShowAppMessageBox("ERROR: Cannot open audio output device!");
    returned.store(1);
  });
  BoxWatcher watcher;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { watcher.Dismiss(); });
  poll.start(10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load() != 0; }, 10000));
  caller.join();
  EXPECT_EQ(watcher.seen, 1);
  EXPECT_EQ(watcher.caption, QStringLiteral("Corvane"));
  EXPECT_EQ(watcher.text, QStringLiteral("ERROR: Cannot open audio output device!"));
  EXPECT_EQ(watcher.icon, QMessageBox::Warning);
  EXPECT_EQ(watcher.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST_F(DesktopMessageBox, OnTheGuiThreadItRunsModally) {
  BoxWatcher watcher;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { watcher.Dismiss(); });
  poll.start(10);
  PresentMessageBoxOnDesktop("Corvane", "modal");
  EXPECT_EQ(watcher.seen, 1);
  EXPECT_EQ(watcher.text, QStringLiteral("modal"));
}

unsigned ShowBox(void* returned) {
  PresentMessageBoxOnDesktop("Corvane", "abandoned");
  static_cast<std::atomic<int>*>(returned)->store(1);
  return 0;
}

TEST_F(DesktopMessageBox, AbandonedWhileTheGuiThreadIsBlockedItReturnsAndNeverShows) {
  std::atomic<int> returned{0};
  std::unique_ptr<CThread> thread = CThread::Create(ShowBox, &returned);
  ASSERT_NE(thread, nullptr);
  // The GUI thread blocks on the thread, as a stop with a time-out does.
  EXPECT_FALSE(thread->Wait(300));
  thread->ForceEnd();
  EXPECT_TRUE(thread->Wait(10000));
  EXPECT_EQ(returned.load(), 1);
  // The withdrawn box never appears once the GUI thread runs again.
  QTest::qWait(200);
  EXPECT_EQ(ShownBox(), nullptr);
}

TEST_F(DesktopMessageBox, AbandonedWhileShownItReturnsAndTheBoxCloses) {
  std::atomic<int> returned{0};
  std::unique_ptr<CThread> thread = CThread::Create(ShowBox, &returned);
  ASSERT_NE(thread, nullptr);
  // The box runs its own loop: act from inside it, as a stop handler would.
  bool forced = false;
  bool ended = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (forced || ShownBox() == nullptr) return;
    forced = true;
    thread->ForceEnd();
    ended = thread->Wait(10000);
  });
  poll.start(10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return forced && ShownBox() == nullptr; }, 10000));
  EXPECT_TRUE(ended);
  EXPECT_EQ(returned.load(), 1);
}

TEST(DesktopMessageBoxShutdown, UninstallReleasesAWaitingCaller) {
  TestQtApp();
  InstallDesktopMessageBox();
  std::atomic<int> returned{0};
  std::thread caller([&] {
    PresentMessageBoxOnDesktop("Corvane", "never served");
    returned.store(1);
  });
  // The GUI thread never serves it: the caller waits until the layer goes.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(returned.load(), 0);
  UninstallDesktopMessageBox();
  caller.join();
  EXPECT_EQ(returned.load(), 1);
  QTest::qWait(100);
  EXPECT_EQ(ShownBox(), nullptr);
}

}  // namespace
