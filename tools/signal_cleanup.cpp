#include "tools/signal_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ};

// The handler reads the name only while the flag is set, and the name changes
// only while it is clear, so it never sees half a name.
char g_pathToRemove[PATH_MAX];
volatile std::sig_atomic_t g_removeArmed = 0;

// Only async-signal-safe calls. The handler was installed with SA_RESETHAND and
// the signal is blocked while it runs: the raised signal is delivered, with its
// default action, as the handler returns.
void RemoveAndResignal(int signal) {
  const int savedErrno = errno;
  if (g_removeArmed) unlink(g_pathToRemove);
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
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int s : kEndingSignals) sigaddset(&blocked, s);
  sigaddset(&blocked, SIGPIPE);
  for (const int s : kEndingSignals) Install(s, blocked);
  if (brokenPipe) Install(SIGPIPE, blocked);
}

void RemoveOnSignal(const char* path) {
  g_removeArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // A longer name cannot have been created, so there is nothing to remove.
  if (!path || std::strlen(path) >= sizeof g_pathToRemove) return;
  std::strcpy(g_pathToRemove, path);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_removeArmed = 1;
}
