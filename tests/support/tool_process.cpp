/*
 * Starts the program under test as a child process and gathers what it wrote. SpawnTool builds the
 * command line and the redirections for both runners. RunTool waits first and reads the finished
 * files afterwards, whereas RunToolWithTerminal has to read while the child is still running and
 * waits last.
 */
#include "tests/support/tool_process.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <sstream>

ChildProcess SpawnTool(const std::vector<std::string>& args, const std::string& workDir,
                       const std::string& stdoutPath, const std::string& stderrPath, ChildSetup setup,
                       const std::string& program) {
  std::vector<std::string> command{program};
  command.insert(command.end(), args.begin(), args.end());
  // These three assignments replace whatever the caller put in setup; its other members, such as
  // the descriptors, pass through unchanged.
  setup.workDir = workDir;
  setup.stdoutPath = stdoutPath;
  setup.stderrPath = stderrPath;
  ChildProcess tool;
  tool.Start(command, setup);
  return tool;
}

ToolRun RunTool(const std::vector<std::string>& args, const std::string& workDir,
                const std::string& stdoutPath) {
  // The folder must outlive both reads below, since it holds the captured files.
  TempDir capture;
  const std::string outPath = stdoutPath.empty() ? capture.File("stdout") : stdoutPath;
  ToolRun run;
  run.exitCode = SpawnTool(args, workDir, outPath, capture.File("stderr")).Wait();
  // With a caller's stdoutPath the output stays in that file and run.out remains empty.
  if (stdoutPath.empty()) run.out = ReadFileBytes(outPath);
  run.err = ReadFileBytes(capture.File("stderr"));
  return run;
}

ToolRun RunToolWithTerminal(const std::vector<std::string>& args, const std::string& workDir) {
  ToolRun run;
  int master = -1;
  int slave = -1;
  // Without a terminal nothing is started, and the result keeps exit code -1.
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  // Neither end stays open in the child but its standard error.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  ChildSetup setup;
  setup.descriptors = {{slave, 2}};
  ChildProcess tool = SpawnTool(args, workDir, "", "", setup);
  // The parent's copy must go before reading: while it is open the terminal still has a writer,
  // and the loop would never see the end.
  close(slave);
  // Read until the last writer is gone: the terminal then reports EIO.
  char buffer[4096];
  // Draining comes before Wait because a terminal buffers little, and a child blocked on a full
  // one would never exit.
  for (ssize_t n; tool.Started() && (n = read(master, buffer, sizeof buffer)) > 0;)
    run.err.append(buffer, size_t(n));
  close(master);
  run.exitCode = tool.Wait();
  return run;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}
