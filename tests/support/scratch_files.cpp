/*
 * Whole-file reading and writing, sorted listings and a self-removing folder, all working on the
 * file system directly with no state shared between them.
 */
#include "tests/support/scratch_files.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadFileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty string, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes can be read back on
  // return.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ListDirectory(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tinkertone-tools-XXXXXX").string();
  if (mkdtemp(pattern.data())) m_path = pattern;
}

TempDir::~TempDir() {
  if (m_path.empty()) return;
  // As in the script tests: a failure's files stay for a look when asked.
  if (getenv("TINKERTONE_KEEP_TEST_FILES") != nullptr) {
    fprintf(stderr, "kept %s\n", m_path.c_str());
    return;
  }
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}
