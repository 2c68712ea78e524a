// The profile write lands in a real settings file; the executable's path and its
// split.
#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/module/module.h"
#include "platform/settings/settings.h"
#include "platform/ui/win_app.h"

namespace {

// Points XDG_CONFIG_HOME at a fresh temporary directory for one test, so that settings land there
// and not in the user's own configuration. The destructor restores the variable and deletes the
// directory.
class ScopedConfigHome {
 public:
  ScopedConfigHome() {
    char pattern[] = "/tmp/ui_layer_config_XXXXXX";
    m_dir = mkdtemp(pattern);
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (previous != nullptr) m_previous = previous;
    // Kept apart from the text so that a variable set to an empty string is restored as empty, not
    // unset.
    m_hadPrevious = previous != nullptr;
    setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (m_hadPrevious) {
      setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(m_dir);
  }
  const std::string& Dir() const { return m_dir; }

 private:
  std::string m_dir;
  std::string m_previous;
  bool m_hadPrevious = false;
};

// Opens the file by its path, independently of the application object. The part of the key before
// the slash is the INI section; a missing key reads as an empty string.
QString ReadBack(const std::string& file, const char* key) {
  QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
  return settings.value(QString::fromUtf8(key)).toString();
}

TEST(Profile, WriteLandsInTheApplicationsSettingsFileAndOverwrites) {
  ScopedConfigHome home;
  CWinApp app;
  app.SetAppName("Corvane");
  app.SetRegistryKey("Tallowmere");
  EXPECT_EQ(GetWinApp(), &app);
  EXPECT_STREQ(app.m_pszAppName, "Corvane");
  EXPECT_TRUE(app.WriteProfileString("CurrentVersion", "path", "/tmp/first"));
  EXPECT_TRUE(app.WriteProfileString("CurrentVersion", "path", "/opt/later start"));
  // The registry key becomes the directory and the application name the file, with ".conf" added.
  const std::string file = home.Dir() + "/Tallowmere/Corvane.conf";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadBack(file, "CurrentVersion/path"), QStringLiteral("/opt/later start"));
  std::ifstream in(file);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("[CurrentVersion]"), std::string::npos) << content;
  // The first value must be gone from the raw text, which shows that the second write replaced the
  // entry and did not add another.
  EXPECT_EQ(content.find("/tmp/first"), std::string::npos) << content;
}

TEST(Profile, WriteFailuresAreReported) {
  ScopedConfigHome home;
  {
    CWinApp app;
    app.SetAppName("Corvane");
    // No registry key: nowhere to write.
    EXPECT_FALSE(app.WriteProfileString("CurrentVersion", "path", "/x"));
  }
  // The refused write must not leave a directory or an empty file behind either.
  EXPECT_TRUE(std::filesystem::is_empty(home.Dir()));
  // A regular file where the configuration directory should be.
  const std::string blocker = home.Dir() + "/blocker";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // used as a directory below.
  std::ofstream(blocker) << "x";
  // Overrides the value `home` set; its destructor still restores the one from before the test.
  setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/x"), 0);
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "", "CurrentVersion", "path", "/x"), 0);
}

struct SplitCase {
  const char* path;
  const char* dir;
  const char* fname;
  const char* ext;
};

// The directory keeps its trailing slash, and the extension starts at the last dot of the last
// component, dot included. So "archive.tar.gz" splits into "archive.tar" and ".gz", while the dot
// in "/tmp/a.b/" belongs to the directory.
TEST(Module, SplitPathInTheClassicManner) {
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
    // The drive starts as "?" so that the empty result below proves SplitPath wrote to it.
    char drive[MAX_PATH] = "?", dir[MAX_PATH], fname[MAX_PATH], ext[MAX_PATH];
    SplitPath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
  }
}

TEST(Module, OverlongPartsAreCutToTheBuffer) {
  // The directory part is 1 + 400 + 1 = 402 characters and the name 300. Each must be cut to
  // MAX_PATH - 1 to leave room for the terminator; the null arguments are parts the caller does
  // not want.
  const std::string path = "/" + std::string(400, 'd') + "/" + std::string(300, 'f');
  char dir[MAX_PATH], fname[MAX_PATH];
  SplitPath(path.c_str(), nullptr, dir, fname, nullptr);
  EXPECT_EQ(std::strlen(dir), MAX_PATH - 1);
  EXPECT_EQ(std::strlen(fname), MAX_PATH - 1);
  EXPECT_EQ(dir[0], '/');
}

TEST(Module, ExecutablePath) {
  char path[MAX_PATH];
  const unsigned length = GetModuleFileName(path, MAX_PATH);
  // On Linux this link names the running binary, which gives a second source to compare with.
  const std::string expected = std::filesystem::read_symlink("/proc/self/exe").string();
  if (expected.size() >= MAX_PATH) GTEST_SKIP() << "the build directory's path is longer than a buffer";
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(std::string(path), expected);
  char dir[MAX_PATH], fname[MAX_PATH];
  SplitPath(path, nullptr, dir, fname, nullptr);
  EXPECT_STREQ(fname, "ui_layer_tests");
  // The binary's name has no extension, so directory and name alone must rebuild the full path.
  EXPECT_EQ(std::string(dir) + fname, expected);

  char small[8];
  // A path that does not fit returns the buffer size, here 8, with 7 characters and a terminator
  // stored. A length equal to the size therefore means the path was cut.
  EXPECT_EQ(GetModuleFileName(small, sizeof small), sizeof small);
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
  EXPECT_EQ(GetModuleFileName(small, 0), 0u);
}

}  // namespace
