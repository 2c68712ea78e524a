#pragma once
// The debug log pointed at a fresh directory for one scope (the program's own is
// beside its executable; a test has none), and read back. The directory is removed
// and the previous one restored at the end.
#include <string>

class ScratchDebugLog {
 public:
  ScratchDebugLog();
  ~ScratchDebugLog();
  ScratchDebugLog(const ScratchDebugLog&) = delete;
  ScratchDebugLog& operator=(const ScratchDebugLog&) = delete;

  // Everything logged into the file so far.
  std::string Text() const;

 private:
  std::string m_dir;
  std::string m_previous;
};
