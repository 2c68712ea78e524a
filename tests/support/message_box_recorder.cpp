/*
 * Swaps the application's message box presenter for a function that records each caption and text.
 * The records, the hold flag and the count of boxes showing are shared by the whole process, so
 * boxes from any thread land in one list under one mutex. The constructor clears the list and sets
 * the flag before installing the presenter, so that the first box already meets both.
 */
#include "tests/support/message_box_recorder.h"

#include <atomic>
#include <mutex>

#include "platform/sync/sync.h"

namespace {

// The presenter is a plain function, so what it records lives here.
std::mutex s_boxMutex;
std::vector<std::pair<std::string, std::string>> s_boxes;
std::atomic<int> s_holdBoxesOpen{0};
std::atomic<int> s_boxesShowing{0};

void RecordBox(const char* caption, const char* text) {
  {
    std::lock_guard<std::mutex> guard(s_boxMutex);
    s_boxes.emplace_back(caption, text);
  }
  s_boxesShowing.fetch_add(1, std::memory_order_relaxed);
  // SleepMs returns at once on an abandoned thread, so this spins only then.
  while (s_holdBoxesOpen.load(std::memory_order_relaxed) && !CurrentThreadAbandoned()) SleepMs(5);
  s_boxesShowing.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder(bool holdOpen) {
  Clear();
  s_holdBoxesOpen.store(holdOpen ? 1 : 0, std::memory_order_relaxed);
  m_previous = SetMessageBoxPresenter(RecordBox);
}

MessageBoxRecorder::~MessageBoxRecorder() {
  // Releases any box still held open before the previous presenter returns.
  s_holdBoxesOpen.store(0, std::memory_order_relaxed);
  SetMessageBoxPresenter(m_previous);
}

std::vector<std::string> MessageBoxRecorder::Texts() const {
  std::vector<std::string> texts;
  // CaptionsAndTexts returns a copy made under the lock, so this loop runs without it.
  for (const auto& box : CaptionsAndTexts()) texts.push_back(box.second);
  return texts;
}

std::vector<std::pair<std::string, std::string>> MessageBoxRecorder::CaptionsAndTexts() const {
  std::lock_guard<std::mutex> guard(s_boxMutex);
  return s_boxes;
}

int MessageBoxRecorder::Showing() const { return s_boxesShowing.load(std::memory_order_relaxed); }

void MessageBoxRecorder::Clear() {
  std::lock_guard<std::mutex> guard(s_boxMutex);
  s_boxes.clear();
}

MessageBoxPresenter MessageBoxRecorder::Presenter() { return RecordBox; }
