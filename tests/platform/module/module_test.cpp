// The executable's path and its split.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/module/module.h"

namespace {

// One path and the parts expected from it; dir, fname and ext joined in that order give the path
// back.
struct SplitCase {
  const char* path;
  const char* dir;
  const char* fname;
  const char* ext;
};

TEST(Module, SplitPathInTheClassicManner) {
  // The directory keeps its trailing slash and the extension its dot. Only the last dot after the
  // last slash splits, so archive.tar.gz gives archive.tar and .gz, and the dot in a.b is ignored.
  const SplitCase cases[] = {
      {"/tmp/a/b/x", "/tmp/a/b/", "x", ""},
      {"/x", "/", "x", ""},
      {"/opt/synth/tinkertone", "/opt/synth/", "tinkertone", ""},
      {"/tmp/a.b/x.exe", "/tmp/a.b/", "x", ".exe"},
      {"/tmp/a/archive.tar.gz", "/tmp/a/", "archive.tar", ".gz"},
      {"x", "", "x", ""},
      {"/tmp/a/", "/tmp/a/", "", ""},
      {"", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    // The "?" makes sure the empty drive checked below was written by SplitPath and not left over.
    char drive[MAX_PATH] = "?", dir[MAX_PATH], fname[MAX_PATH], ext[MAX_PATH];
    SplitPath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
  }
}

TEST(Module, OverlongPartsAreCutToTheBuffer) {
  const std::string path = "/" + std::string(400, 'd') + "/" + std::string(300, 'f');
  char dir[MAX_PATH], fname[MAX_PATH];
  SplitPath(path.c_str(), nullptr, dir, fname, nullptr);
  // The directory part is 402 characters with its two slashes; the last byte of the buffer is kept
  // for the terminator.
  EXPECT_EQ(std::strlen(dir), MAX_PATH - 1);
  EXPECT_EQ(std::strlen(fname), MAX_PATH - 1);
  EXPECT_EQ(dir[0], '/');
}

TEST(Module, ExecutablePath) {
  char path[MAX_PATH];
  const unsigned length = GetModuleFileName(path, MAX_PATH);
  const std::string expected = std::filesystem::read_symlink("/proc/self/exe").string();
  if (expected.size() >= MAX_PATH) GTEST_SKIP() << "the build directory's path is longer than a buffer";
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(std::string(path), expected);
  char dir[MAX_PATH], fname[MAX_PATH];
  SplitPath(path, nullptr, dir, fname, nullptr);
  // This is the test executable's own name, so renaming the build target means changing it here.
  EXPECT_STREQ(fname, "platform_module_tests");
  EXPECT_EQ(std::string(dir) + fname, expected);

  char small[8];
  // A cut path returns the buffer size, 8, although only 7 characters are stored.
  EXPECT_EQ(GetModuleFileName(small, sizeof small), sizeof small);
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
  EXPECT_EQ(GetModuleFileName(small, 0), 0u);
}

}  // namespace
