#include "tools/signal_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Every catchable signal whose default action ends the process, but the crash
// signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT), which the sanitizers keep
// for themselves; SIGPIPE is added where asked for.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGTERM, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2,  SIGXFSZ,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,  SIGTRAP, SIGPWR,  SIGSTKFLT};

// The ending signals and the real-time ones, whose numbers are known only at run time.
sigset_t EndingSignals(bool brokenPipe) {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  if (brokenPipe) sigaddset(&set, SIGPIPE);
  return set;
}

// The handler reads the name only while the flag is set, and the name changes
// only while it is clear, so it never sees half a name.
char s_pathToRemove[PATH_MAX];
volatile std::sig_atomic_t s_removeArmed = 0;

// Only async-signal-safe calls. The handler was installed with SA_RESETHAND and
// the signal is blocked while it runs: the raised signal is delivered, with its
// default action, as the handler returns.
void RemoveAndResignal(int signal) {
  const int savedErrno = errno;
  if (s_removeArmed) unlink(s_pathToRemove);
  raise(signal);
  errno = savedErrno;
}

void Install(int signal, const sigset_t& blocked) {
  struct sigaction previous {};
  if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = RemoveAndResignal;
  action.sa_mask = blocked;
  action.sa_flags = SA_RESETHAND;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalCleanup(bool brokenPipe) {
  const sigset_t blocked = EndingSignals(true);
  const sigset_t handled = EndingSignals(brokenPipe);
  for (int s = 1; s < NSIG; ++s) {
    if (sigismember(&handled, s) == 1) Install(s, blocked);
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t held = EndingSignals(true);
  sigprocmask(SIG_BLOCK, &held, &m_previous);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &m_previous, nullptr); }

void RemoveOnSignal(const char* path) {
  s_removeArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // A longer name cannot have been created, so there is nothing to remove.
  if (!path || std::strlen(path) >= sizeof s_pathToRemove) return;
  std::strcpy(s_pathToRemove, path);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  s_removeArmed = 1;
}
