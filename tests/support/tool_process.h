#pragma once
// Runs the real tinkertone-render binary with its output captured in files, or
// with standard error on a pseudo-terminal.
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_files.h"

struct ToolRun {
  int exitCode = -1;  // 128 + signal number when it died of a signal
  std::string out;
  std::string err;
};

// Standard output goes to `stdoutPath` when it is given, else it is captured.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& workDir,
                const std::string& stdoutPath = "");

// Starts the tool, or `program` (a copy of it), in `workDir` without waiting:
// standard output and error go to those files, `setup` sets up the rest.
ChildProcess SpawnTool(const std::vector<std::string>& args, const std::string& workDir,
                       const std::string& stdoutPath, const std::string& stderrPath, ChildSetup setup = {},
                       const std::string& program = TOOL_PATH);

// Standard error on a pseudo-terminal, so the tool sees a terminal there.
ToolRun RunToolWithTerminal(const std::vector<std::string>& args, const std::string& workDir);

// Splits "a b c" at spaces; the cases' argument lists read better as one string.
std::vector<std::string> Words(const std::string& text);
