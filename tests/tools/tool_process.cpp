/*
 * Starts the tool as a child process, waits for it and hands back its exit code and what it wrote.
 * RunTool goes through SpawnTool and WaitTool with files as the outputs, while RunToolWithTerminal
 * reads standard error from a pseudo-terminal as the child runs. SpawnToolWith forks by hand to
 * set limits, signals, user and descriptors before the exec. A process id from either spawn
 * function must be passed to WaitTool once, which reaps the child. The small file and directory
 * helpers serve the tests and the capture itself.
 */
#include "tests/tools/tool_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// The result points into `storage`, which must stay alive and unchanged until the exec. The
// closing null pointer is how exec finds the end of the list.
std::vector<char*> Argv(std::vector<std::string>& storage) {
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

// A child killed by signal 9 gives 128 + 9 = 137, as a shell reports it; -1 means there was no
// status to collect.
int WaitExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int SpawnTool(const std::vector<std::string>& args, const std::string& workDir, const std::string& stdoutPath,
              const std::string& stderrPath) {
  std::vector<std::string> storage{TOOL_PATH};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(storage);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order they were added, so relative output paths are opened from the
  // caller's directory before the child moves to `workDir`.
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = -1;
  // posix_spawn returns an error number and may leave `pid` unspecified on failure, so it is set
  // back to -1.
  if (posix_spawn(&pid, TOOL_PATH, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The guard matters because waitpid takes 0 and -1 as "any child" of a group or of the caller, and
// would reap some other process.
int WaitTool(int pid) { return pid > 0 ? WaitExit(pid) : -1; }

int SpawnToolWith(const std::vector<std::string>& args, const std::string& workDir,
                  const std::string& stdoutPath, const std::string& stderrPath, const ChildSetup& setup) {
  std::vector<std::string> storage{setup.program};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(storage);
  uid_t uid = 0;
  gid_t gid = 0;
  if (setup.asNobody) {
    // Looked up before the fork, since getpwnam is not async-signal-safe and may not be called in
    // the child.
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) return -1;
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  // Close-on-exec removes these two numbers from the new program; the copies dup2 makes on 1 and 2
  // do not inherit the flag and stay open.
  const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = out >= 0 && err >= 0 ? fork() : -1;
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir.c_str()) != 0)
      _exit(127);
    // Pairs are applied in turn, so an earlier one can change a later one's source: with {3,4}
    // then {4,5}, descriptor 5 ends up as the caller's 3.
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
    // Ignored signals stay ignored across exec, so whatever the test runner ignores is undone
    // first; the requested ones must come after this loop or it would reset them.
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    for (const int s : setup.ignoredSignals) signal(s, SIG_IGN);
    // The blocked-signal mask also survives exec and has to be emptied separately.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The user id goes last: once it is given up, the process may no longer change its groups.
    if (setup.asNobody && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(127);
    execve(argv[0], argv.data(), environ);
    // Reached only when execve fails. _exit skips the parent's exit handlers and its copied stdio
    // buffers, which exit would flush a second time.
    _exit(127);
  }
  if (out >= 0) close(out);
  if (err >= 0) close(err);
  return pid;
}

ToolRun RunTool(const std::vector<std::string>& args, const std::string& workDir,
                const std::string& stdoutPath) {
  TempDir capture;
  const std::string outPath = stdoutPath.empty() ? capture.File("stdout") : stdoutPath;
  ToolRun run;
  run.exitCode = WaitTool(SpawnTool(args, workDir, outPath, capture.File("stderr")));
  // With a path from the caller, `out` stays empty and the caller reads the file.
  if (stdoutPath.empty()) run.out = ReadFileBytes(outPath);
  run.err = ReadFileBytes(capture.File("stderr"));
  return run;
}

ToolRun RunToolWithTerminal(const std::vector<std::string>& args, const std::string& workDir) {
  ToolRun run;
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  std::vector<std::string> storage{TOOL_PATH};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(storage);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  posix_spawn_file_actions_addclose(&actions, master);
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, TOOL_PATH, &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own copy must go before the loop below, or the terminal would always have a
  // writer left and the last read would never return.
  close(slave);
  // Read until the last writer is gone: the terminal then reports EIO.
  char buffer[4096];
  for (ssize_t n; spawned && (n = read(master, buffer, sizeof buffer)) > 0;)
    run.err.append(buffer, size_t(n));
  close(master);
  // Waiting comes after reading: a child blocked on a full terminal buffer could not exit.
  if (spawned) run.exitCode = WaitExit(pid);
  return run;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ListDirectory(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string. On failure `m_path` stays
  // empty and the destructor removes nothing.
  std::string pattern = (std::filesystem::temp_directory_path() / "tinkertone-tools-XXXXXX").string();
  if (mkdtemp(pattern.data())) m_path = pattern;
}

TempDir::~TempDir() {
  // With an error code passed, a file-system error during removal does not throw out of the
  // destructor.
  std::error_code ignored;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}
