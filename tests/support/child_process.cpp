/*
 * Starts a program with fork and exec, then signals it, feeds it and collects its exit code. Start
 * prepares all it can in the parent, and the child only applies the setup before exec. From then
 * on m_pid above 0 means a child not yet reaped; Wait is where it is reaped, and WaitFor and End
 * both finish through it. Reaped stores the code and closes the pidfd, so later waits return the
 * stored code.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// The program's path: as given when it names a folder, else the first match in PATH.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  // The bound includes size() so that a trailing colon still yields its empty entry: "/bin:" tries
  // /bin, then the current folder.
  for (size_t begin = 0; begin <= folders.size();) {
    size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    // An empty PATH entry stands for the current folder.
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    begin = end + 1;
  }
  return "";
}

// Each change first drops the entry of that name, then adds the new one if it has an equals sign.
// "A=1" replaces A, while a bare "A" only removes it. Comparing the name together with "=" keeps
// "AB=2" untouched.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(
        env, [&](const std::string& entry) { return entry.compare(0, name.size() + 1, name + "=") == 0; });
    if (change.size() > name.size()) env.push_back(change);
  }
  return env;
}

// The pointers lead into the given strings, which must stay alive and unchanged until exec; the
// closing null is what execve needs to find the end.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Follows the shell: a child ended by SIGTERM, signal 15, gives 143.
int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child held so far is ended before its handles are overwritten; the source is left at -1
    // throughout, so its destructor does nothing.
    EndOwned();
    m_pid = std::exchange(other.m_pid, -1);
    m_exitFd = std::exchange(other.m_exitFd, -1);
    m_input = std::exchange(other.m_input, -1);
    m_code = std::exchange(other.m_code, -1);
  }
  return *this;
}

ChildProcess::~ChildProcess() { EndOwned(); }

void ChildProcess::EndOwned() {
  // Closing the pipe first gives a child that reads its input an end of file before the signal
  // arrives.
  if (m_input >= 0) close(m_input);
  m_input = -1;
  if (m_pid > 0) End(SIGTERM, std::chrono::seconds(10));
}

bool ChildProcess::Start(const std::vector<std::string>& command, const ChildSetup& setup) {
  if (m_pid > 0 || command.empty()) return false;
  // Everything the child needs is made here: between fork and exec it may make only
  // async-signal-safe calls.
  std::vector<std::string> args = command;
  args[0] = FindProgram(command[0]);
  if (args[0].empty()) return false;
  std::vector<char*> argv = Pointers(args);
  std::vector<std::string> env = Environment(setup.environment);
  std::vector<char*> envp = Pointers(env);
  uid_t uid = 0;
  gid_t gid = 0;
  if (setup.asNobody) {
    // getpwnam is not async-signal-safe, so the ids are looked up before the fork.
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) return false;
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  // Close-on-exec keeps these originals out of the new program; the copies dup2 makes onto 0, 1
  // and 2 do not carry the flag.
  const int outputFlags = O_WRONLY | O_CREAT | O_CLOEXEC | (setup.appendOutput ? O_APPEND : O_TRUNC);
  const auto openOutput = [&](const std::string& path) {
    return path.empty() ? open("/dev/null", O_WRONLY | O_CLOEXEC) : open(path.c_str(), outputFlags, 0644);
  };
  const int out = openOutput(setup.stdoutPath);
  const int err = openOutput(setup.stderrPath);
  int input[2] = {-1, -1};
  const bool inputOpen = setup.withInput ? pipe2(input, O_CLOEXEC) == 0
                                         : (input[0] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;
  // Signals stay blocked from the fork until the child's actions are set, so that
  // one sent at once meets the actions asked for: an ignored one is discarded.
  sigset_t all, callers;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &callers);
  // If a file could not be opened there is no fork, and the -1 takes the same cleanup path as a
  // failed fork.
  const pid_t pid = out >= 0 && err >= 0 && inputOpen ? fork() : -1;
  if (pid != 0) pthread_sigmask(SIG_SETMASK, &callers, nullptr);
  if (pid == 0) {
    if (setup.endsWithTest) prctl(PR_SET_PDEATHSIG, SIGKILL);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be written twice.
    if (dup2(input[0], 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (!setup.workDir.empty() && chdir(setup.workDir.c_str()) != 0) _exit(127);
    for (const auto& [from, to] : setup.descriptors) {
      // dup2 onto itself keeps close-on-exec: cleared by hand then.
      if (from == to ? fcntl(to, F_SETFD, 0) != 0 : dup2(from, to) < 0) _exit(127);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (setup.fileSizeLimit >= 0) {
      const rlimit size{rlim_t(setup.fileSizeLimit), rlim_t(setup.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(127);
    }
    // Ignored signals stay ignored across exec, so those the test itself ignores must be reset
    // here. The calls for SIGKILL and SIGSTOP fail without effect.
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    for (const int s : setup.ignoredSignals) signal(s, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The user id goes last: once root is given up, the groups could no longer be changed.
    if (setup.asNobody && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails.
    _exit(127);
  }
  // The parent's copies go on success and failure alike; only the pipe's write end is kept.
  for (const int fd : {out, err, input[0]})
    if (fd >= 0) close(fd);
  if (pid < 0) {
    if (input[1] >= 0) close(input[1]);
    return false;
  }
  m_pid = pid;
  m_input = input[1];
  m_code = -1;
  // The child is not reaped yet, so its pid cannot have passed to another process.
  m_exitFd = int(syscall(SYS_pidfd_open, pid, 0));
  if (m_exitFd < 0) {  // no bounded wait without it: the child is not kept
    Signal(SIGKILL);
    Wait();
    close(std::exchange(m_input, -1));
    return false;
  }
  return true;
}

bool ChildProcess::Send(const std::string& bytes) {
  // write may take only part of the bytes, so the rest is sent from where it stopped.
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = m_input >= 0 ? write(m_input, bytes.data() + sent, bytes.size() - sent) : -1;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

// The check on m_pid matters: kill with -1 would signal every process the caller may signal.
bool ChildProcess::Signal(int signal) const { return m_pid > 0 && kill(m_pid, signal) == 0; }

void ChildProcess::Reaped(int code) {
  m_code = code;
  m_pid = -1;
  if (m_exitFd >= 0) close(m_exitFd);
  m_exitFd = -1;
}

int ChildProcess::Wait() {
  if (m_pid <= 0) return m_code;
  int status = 0;
  pid_t reaped;
  while ((reaped = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
  }
  // When waitpid fails the code is -1 and the child still counts as gone, so later calls do not
  // wait again.
  Reaped(reaped == m_pid ? ExitCode(status) : -1);
  return m_code;
}

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  if (m_pid <= 0) return m_code;
  // A fixed deadline keeps interrupted polls from extending the timeout.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ended{m_exitFd, POLLIN, 0};
    // A negative timeout would make poll wait for ever, so a deadline already past becomes 0, a
    // single check.
    const int ready = poll(&ended, 1, int(std::max<long long>(left.count(), 0)));
    if (ready > 0) return Wait();
    if (ready == 0 || errno != EINTR) return std::nullopt;
  }
}

std::optional<int> ChildProcess::End(int signal, std::chrono::milliseconds grace) {
  if (m_pid <= 0) return m_code;
  Signal(signal);
  if (const std::optional<int> code = WaitFor(grace)) return code;
  Signal(SIGKILL);
  Wait();
  // Empty tells the caller that SIGKILL was needed; Wait still gives the stored code.
  return std::nullopt;
}

std::string CommandOutput(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int result = pclose(pipe);
  // This is the raw status from pclose, not decoded as ExitCode does: on Linux an exit code of 3
  // arrives as 768.
  if (status != nullptr) *status = result;
  return out;
}
