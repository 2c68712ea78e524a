/*
 * Redirects the global g_exeDirectory for the lifetime of an object and restores it afterwards.
 * Because that state is shared, nested scopes must end in reverse order.
 */
#include "tests/support/scratch_debug_log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "diagnostics/exe_directory.h"

ScratchDebugLog::ScratchDebugLog() : m_previous(g_exeDirectory) {
  char pattern[] = "/tmp/tinkertone-debug-log.XXXXXX";
  if (mkdtemp(pattern) != nullptr) m_dir = pattern;
  // Without a directory of its own the log goes nowhere a test could leave it.
  std::snprintf(g_exeDirectory, kExeDirectorySize, "%s", m_dir.empty() ? "/nonexistent" : m_dir.c_str());
}

ScratchDebugLog::~ScratchDebugLog() {
  // The old path goes back before the directory is deleted, so the global never names a removed
  // one.
  std::snprintf(g_exeDirectory, kExeDirectorySize, "%s", m_previous.c_str());
  std::error_code ignored;
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
}

std::string ScratchDebugLog::Text() const {
  // A log not yet written reads as an empty string.
  std::ifstream in(m_dir + "/debug.log", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
