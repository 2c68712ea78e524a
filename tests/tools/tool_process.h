#pragma once
// Runs the real tinkertone-render binary with its output captured in files, or
// with standard error on a pseudo-terminal.
#include <string>
#include <utility>
#include <vector>

struct ToolRun {
  int exitCode = -1;  // 128 + signal number when it died of a signal
  std::string out;
  std::string err;
};

// Standard output goes to `stdoutPath` when it is given, else it is captured.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& workDir,
                const std::string& stdoutPath = "");

// Starts the tool without waiting: standard output and error go to those files.
// Returns its process id, or -1.
int SpawnTool(const std::vector<std::string>& args, const std::string& workDir, const std::string& stdoutPath,
              const std::string& stderrPath);
// Waits for that process: its exit code, or 128 + the signal that ended it.
int WaitTool(int pid);

// What SpawnToolWith sets up in the child beyond SpawnTool's files. Every child it
// starts has no core-file limit but 0, every signal at its default action except
// `ignoredSignals`, and none blocked.
struct ChildSetup {
  std::string program = TOOL_PATH;
  bool asNobody = false;            // runs as the user nobody; the caller must be root
  long fileSizeLimit = -1;          // RLIMIT_FSIZE in bytes, -1 for none
  std::vector<int> ignoredSignals;  // as nohup ignores SIGHUP
  // Descriptors of the caller handed to the child: {caller's, child's}, applied
  // after standard output and error, so {fd, 1} replaces the file named for them.
  std::vector<std::pair<int, int>> descriptors;
};
// As SpawnTool; -1 when the child cannot be started (127 from WaitTool when its
// program cannot be run).
int SpawnToolWith(const std::vector<std::string>& args, const std::string& workDir,
                  const std::string& stdoutPath, const std::string& stderrPath, const ChildSetup& setup);

// Standard error on a pseudo-terminal, so the tool sees a terminal there.
ToolRun RunToolWithTerminal(const std::vector<std::string>& args, const std::string& workDir);

// Splits "a b c" at spaces; the cases' argument lists read better as one string.
std::vector<std::string> Words(const std::string& text);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The names in a directory, sorted, without . and ..
std::vector<std::string> ListDirectory(const std::string& dir);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};
