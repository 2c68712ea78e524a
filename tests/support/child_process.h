#pragma once
// A process a test starts and ends itself: its standard files, folder, environment,
// signals and limits set before it runs; its end waited for as an event (a pidfd),
// never by polling. Every child has a core-file limit of 0, every signal at its
// default action except `ignoredSignals`, and none blocked.
//
//   ChildProcess server;
//   ASSERT_TRUE(server.Start({"pulseaudio", "-n"}, setup));
//   ...
//   EXPECT_EQ(server.End(SIGTERM, std::chrono::seconds(5)), 0);
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ChildSetup {
  std::string workDir;  // empty: the test's own
  // Standard output and error: files created and emptied, or added to with
  // appendOutput; empty: /dev/null. Both may name the same file when appending.
  std::string stdoutPath;
  std::string stderrPath;
  bool appendOutput = false;
  bool withInput = false;  // standard input from a pipe the test writes (Send), else /dev/null
  // Changes to a copy of the test's environment: NAME=VALUE sets, a bare NAME removes.
  std::vector<std::string> environment;
  bool asNobody = false;            // runs as the user nobody; the caller must be root
  long fileSizeLimit = -1;          // RLIMIT_FSIZE in bytes, -1 for none
  std::vector<int> ignoredSignals;  // as nohup ignores SIGHUP
  // Descriptors of the caller handed to the child: {caller's, child's}, applied
  // after standard output and error, so {fd, 1} replaces the file named for them.
  std::vector<std::pair<int, int>> descriptors;
  // Killed with SIGKILL when the thread that started it ends, so that it neither
  // outlives a test that aborts nor holds the test's output open.
  bool endsWithTest = false;
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // One still running is ended as End(SIGTERM, 10 s) ends it.
  ~ChildProcess();

  // Starts command[0], a path or a name looked up in PATH, with the rest as its
  // arguments. False when it cannot be started (no such program, a file that cannot
  // be opened); one whose program cannot be run then ends with 127.
  bool Start(const std::vector<std::string>& command, const ChildSetup& setup = {});
  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }

  // Writes to its standard input (ChildSetup::withInput); false when it cannot.
  bool Send(const std::string& bytes);
  bool Signal(int signal) const;

  // Its exit code, or 128 + the signal that ended it; -1 when none was started.
  int Wait();
  // As Wait, bounded: nothing when it is still running after `timeout`.
  std::optional<int> WaitFor(std::chrono::milliseconds timeout);
  // Sends `signal` and waits up to `grace` for the end; a child still running then
  // is killed (SIGKILL) and reaped, and nothing is returned.
  std::optional<int> End(int signal, std::chrono::milliseconds grace);

 private:
  void EndOwned();
  void Reaped(int code);
  pid_t m_pid = -1;
  int m_exitFd = -1;  // a pidfd: readable once the child has ended
  int m_input = -1;
  int m_code = -1;  // the exit code once reaped
};

// What a shell command prints on standard output, and its exit status when asked.
std::string CommandOutput(const std::string& command, int* status = nullptr);
