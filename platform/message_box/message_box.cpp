// The application's message box. The headless form writes "<caption>: <text>" (or
// the text alone while no caption is set) to standard error and returns; the desktop form and tests'
// recorders replace it through SetMessageBoxPresenter.
#include "platform/message_box/message_box.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/sync/sync.h"

namespace {

void PresentOnStandardError(const char* caption, const char* text) {
  if (*caption != '\0') {
    std::fprintf(stderr, "%s: %s\n", caption, text);
  } else {
    std::fprintf(stderr, "%s\n", text);
  }
}

std::atomic<MessageBoxPresenter> s_presenter{PresentOnStandardError};

constexpr int kCaptionSize = 256;
std::mutex s_captionMutex;
// The application sets its name as the caption at start-up.
char s_caption[kCaptionSize] = "";

}  // namespace

void ShowAppMessageBox(const char* text) {
  if (text == nullptr || CurrentThreadAbandoned()) return;
  char caption[kCaptionSize];
  {
    std::lock_guard<std::mutex> guard(s_captionMutex);
    std::snprintf(caption, sizeof caption, "%s", s_caption);
  }
  // The presenter may block until the user answers: call it with no lock held.
  s_presenter.load(std::memory_order_relaxed)(caption, text);
}

void SetMessageBoxCaption(const char* caption) {
  std::lock_guard<std::mutex> guard(s_captionMutex);
  std::snprintf(s_caption, sizeof s_caption, "%s", caption != nullptr ? caption : "");
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  if (presenter == nullptr) presenter = PresentOnStandardError;
  return s_presenter.exchange(presenter, std::memory_order_relaxed);
}
