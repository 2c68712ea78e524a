#pragma once
// Removes the unfinished file when a signal that ends the program arrives, then
// lets the signal end it with its default action, so the caller sees the usual
// status. A signal ignored when the program starts (nohup, a background job)
// stays ignored.

#include <signal.h>

// Handles SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ,
// SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGPWR, SIGSTKFLT and SIGRTMIN to
// SIGRTMAX, and SIGPIPE as well when `brokenPipe` is set. The crash signals are
// left alone.
void InstallSignalCleanup(bool brokenPipe);

// Holds those signals back for its scope: the finished file is put in place whole,
// and a signal that came meanwhile then ends the program with nothing left to remove.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t m_previous;
};

// The file a signal removes from now on (copied), or nullptr for none. Fits
// COutputWaveFile::TemporaryFileWatcher.
void RemoveOnSignal(const char* path);
