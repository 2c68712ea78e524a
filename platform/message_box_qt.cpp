// Boxes asked for by other threads travel through a queue under our own lock; a
// timer on the GUI thread serves it. Nothing crosses threads through Qt, so a
// waiting caller needs no Qt call to withdraw its box.
#include "platform/message_box_qt.h"

#include <QApplication>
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

#include "platform/message_box.h"
#include "platform/sync.h"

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
  QTimer* pump = nullptr;  // GUI thread only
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

// GUI thread: shows the oldest box still wanted. The pump's timer does not fire
// again while a box it opened is up, so boxes come one at a time.
void ServeOne() {
  DesktopBoxes& boxes = Boxes();
  std::shared_ptr<BoxRequest> request;
  {
    std::lock_guard<std::mutex> lock(boxes.mutex);
    while (!boxes.pending.empty() && !request) {
      if (!boxes.pending.front()->withdrawn) request = boxes.pending.front();
      boxes.pending.pop_front();
    }
  }
  if (!request) return;
  RunBox(request->caption.c_str(), request->text.c_str(), request);
  {
    std::lock_guard<std::mutex> lock(boxes.mutex);
    request->done = true;
  }
  boxes.changed.notify_all();
}

void ShowOnStandardError(const char* caption, const char* text) { std::fprintf(stderr, "%s: %s\n", caption, text); }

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
  }
  boxes.pump = new QTimer();
  QObject::connect(boxes.pump, &QTimer::timeout, [] { ServeOne(); });
  boxes.pump->start(kPollMs);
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
  }
  boxes.changed.notify_all();
  SetMessageBoxPresenter(boxes.previous);
  delete boxes.pump;
  boxes.pump = nullptr;
}
