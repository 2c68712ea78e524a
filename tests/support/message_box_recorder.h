#pragma once
// Records the application's message boxes instead of showing them: while a recorder
// exists, every box shown on any thread is kept with its caption, in order. The
// presenter it replaced comes back when it is destroyed. One recorder at a time.
#include <string>
#include <utility>
#include <vector>

#include "platform/message_box/message_box.h"

class MessageBoxRecorder {
 public:
  // With holdOpen each box stays up until its thread is abandoned, as a box nobody
  // answers does; otherwise each returns at once.
  explicit MessageBoxRecorder(bool holdOpen = false);
  ~MessageBoxRecorder();

  std::vector<std::string> Texts() const;
  std::vector<std::pair<std::string, std::string>> CaptionsAndTexts() const;
  int Showing() const;  // boxes up at this moment
  void Clear();         // forgets the boxes recorded so far

  // The presenter the recorder installs.
  static MessageBoxPresenter Presenter();

  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

 private:
  MessageBoxPresenter m_previous = nullptr;
};
