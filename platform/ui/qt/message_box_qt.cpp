// Boxes asked for by other threads travel through a queue under our own lock; the
// asking thread posts one wake-up to the GUI thread, which serves the queue. A
// waiting caller withdraws its box through the queue alone, with no Qt call, and
// nothing polls while no box is wanted.
#include "platform/ui/qt/message_box_qt.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/message_box/message_box.h"
#include "platform/sync/sync.h"

namespace {

constexpr int kPollMs = 25;

struct BoxRequest {
  std::string caption;
  std::string text;
  bool done = false;       // dismissed, or released by the uninstall
  bool withdrawn = false;  // the caller's thread was abandoned
};

struct DesktopBoxes {
  std::mutex mutex;
  std::condition_variable changed;
  bool installed = false;
  std::thread::id guiThread;
  std::deque<std::shared_ptr<BoxRequest>> pending;
  MessageBoxPresenter previous = nullptr;
  QObject* server = nullptr;  // lives on the GUI thread while installed
  bool serving = false;       // GUI thread only
};

DesktopBoxes& Boxes() {
  static DesktopBoxes boxes;
  return boxes;
}

void RunBox(const char* caption, const char* text, const std::shared_ptr<BoxRequest>& request) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(caption), QString::fromUtf8(text), QMessageBox::Ok);
  QTimer watch;
  if (request) {
    QObject::connect(&watch, &QTimer::timeout, [&box, &request] {
      std::lock_guard<std::mutex> lock(Boxes().mutex);
      if (request->withdrawn) box.done(QMessageBox::Cancel);
    });
    watch.start(kPollMs);
  }
  box.exec();
}

// GUI thread: shows the boxes still wanted, oldest first and one at a time; a
// wake-up that arrives while a box is up leaves its request to this loop.
void ServePending() {
  DesktopBoxes& boxes = Boxes();
  if (boxes.serving) return;
  boxes.serving = true;
  for (;;) {
    std::shared_ptr<BoxRequest> request;
    {
      std::lock_guard<std::mutex> lock(boxes.mutex);
      while (!boxes.pending.empty() && !request) {
        if (!boxes.pending.front()->withdrawn) request = boxes.pending.front();
        boxes.pending.pop_front();
      }
    }
    if (!request) break;
    RunBox(request->caption.c_str(), request->text.c_str(), request);
    {
      std::lock_guard<std::mutex> lock(boxes.mutex);
      request->done = true;
    }
    boxes.changed.notify_all();
  }
  boxes.serving = false;
}

// Receives the wake-ups. Its handler never reads the event, so no memory the
// asking thread wrote is read here but through the queue and its mutex.
class BoxServer : public QObject {
 protected:
  void customEvent(QEvent*) override { ServePending(); }
};

void ShowOnStandardError(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

bool OnQtGuiThread() {
  QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

void PresentMessageBoxOnDesktop(const char* caption, const char* text) {
  if (caption == nullptr) caption = "";
  if (text == nullptr) text = "";
  if (CurrentThreadAbandoned()) return;
  DesktopBoxes& boxes = Boxes();
  std::unique_lock<std::mutex> lock(boxes.mutex);
  if (!boxes.installed || std::this_thread::get_id() == boxes.guiThread) {
    const bool direct = boxes.installed || OnQtGuiThread();
    lock.unlock();
    if (direct && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
      RunBox(caption, text, nullptr);
    } else {
      ShowOnStandardError(caption, text);
    }
    return;
  }
  auto request = std::make_shared<BoxRequest>();
  request->caption = caption;
  request->text = text;
  boxes.pending.push_back(request);
  // Posted under the lock: while installed, the server exists.
  QCoreApplication::postEvent(boxes.server, new QEvent(QEvent::User));
  while (!request->done) {
    boxes.changed.wait_for(lock, std::chrono::milliseconds(kPollMs));
    if (!request->done && CurrentThreadAbandoned()) {
      // Never shown, or closed by the GUI thread's watch shortly.
      request->withdrawn = true;
      return;
    }
  }
}

void InstallDesktopMessageBox() {
  DesktopBoxes& boxes = Boxes();
  {
    std::lock_guard<std::mutex> lock(boxes.mutex);
    if (boxes.installed) return;
    boxes.installed = true;
    boxes.guiThread = std::this_thread::get_id();
    boxes.server = new BoxServer();
  }
  boxes.previous = SetMessageBoxPresenter(&PresentMessageBoxOnDesktop);
}

void UninstallDesktopMessageBox() {
  DesktopBoxes& boxes = Boxes();
  {
    std::lock_guard<std::mutex> lock(boxes.mutex);
    if (!boxes.installed) return;
    boxes.installed = false;
    for (auto& request : boxes.pending) request->done = true;
    boxes.pending.clear();
    delete boxes.server;
    boxes.server = nullptr;
  }
  boxes.changed.notify_all();
  SetMessageBoxPresenter(boxes.previous);
}
