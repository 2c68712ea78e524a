// The debug log: appended exactly as formatted, beside the executable (or in the
// user's state directory when the program runs from its installed bin directory),
// and the debugger output (standard error) gets the text even when the file cannot open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "diagnostics/debug_log.h"
#include "diagnostics/exe_directory.h"

namespace {

namespace fs = std::filesystem;

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tinkertone-log.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    UseDirectory(m_dir);
  }
  void TearDown() override {
    g_exeDirectory[0] = '\0';
    fs::remove_all(m_dir);
  }
  static void UseDirectory(const fs::path& dir) {
    std::snprintf(g_exeDirectory, kExeDirectorySize, "%s", dir.c_str());
  }
  std::string LogText() const { return TextOf(m_dir / "debug.log"); }
  static std::string TextOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path m_dir;
};

const std::string kSeparator = "\n" + std::string(78, '-') + "\n";

TEST_F(DebugLogTest, SeparatorIsAppendedExactlyEachTime) {
  DebugLog("\n------------------------------------------------------------------------------\n");
  EXPECT_EQ(LogText(), kSeparator);
  EXPECT_EQ(kSeparator.size(), 80u);
  DebugLog("%s", kSeparator.c_str());
  EXPECT_EQ(LogText(), kSeparator + kSeparator);
}

TEST_F(DebugLogTest, FormattedTextIsWrittenAsData) {
  testing::internal::CaptureStderr();
  DebugLog("volume %s at %d Hz", "50%", 440);
  DebugLog("%s|", "%d%s%n%%");
  const std::string debugger = testing::internal::GetCapturedStderr();
  EXPECT_EQ(LogText(), "volume 50% at 440 Hz%d%s%n%%|");
  EXPECT_EQ(debugger, "volume 50% at 440 Hz%d%s%n%%|");
}

TEST_F(DebugLogTest, OverlongTextIsCutToTheBuffer) {
  const std::string longText(5000, 'x');
  testing::internal::CaptureStderr();
  DebugLog("%s", longText.c_str());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(LogText(), std::string(4095, 'x'));
}

TEST_F(DebugLogTest, UnopenableLogWritesNothingButReachesTheDebugger) {
  std::ofstream(m_dir / "plain_file") << "not a directory";
  for (const fs::path& dir : {m_dir / "missing", m_dir / "plain_file"}) {
    UseDirectory(dir);
    testing::internal::CaptureStderr();
    DebugLog("lost %d\n", 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lost 7\n") << dir;
    EXPECT_FALSE(fs::exists(dir / "debug.log")) << dir;
  }
  EXPECT_FALSE(fs::exists(m_dir / "debug.log"));
  EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

// Sets or unsets an environment variable for one scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// An installed program's directory is not the user's to write, even as root: its log
// goes to $XDG_STATE_HOME/<id>/, or ~/.local/state/<id>/ when that is unset, empty or
// relative (which the XDG rules say to ignore). The directories are made as needed.
TEST_F(DebugLogTest, InstalledProgramLogsIntoTheUsersStateDirectory) {
  struct Case {
    const char* name;
    std::optional<std::string> stateHome;  // relative to the test's directory when it starts with '/'
    fs::path expectedDir;                  // relative to the test's directory
  };
  const fs::path id = TINKERTONE_APP_ID;
  const Case cases[] = {
      {"XDG_STATE_HOME set", "/state", fs::path("state") / id},
      {"XDG_STATE_HOME unset", std::nullopt, fs::path("home/.local/state") / id},
      {"XDG_STATE_HOME empty", "", fs::path("home/.local/state") / id},
      {"XDG_STATE_HOME relative", "state", fs::path("home/.local/state") / id},
  };
  const fs::path installBin = TINKERTONE_INSTALL_BINDIR;
  ASSERT_TRUE(installBin.is_absolute()) << installBin;
  const bool installBinHadLog = fs::exists(installBin / "debug.log");
  for (const Case& c : cases) {
    std::optional<std::string> stateHome = c.stateHome;
    if (stateHome && !stateHome->empty() && stateHome->front() == '/')
      stateHome = (m_dir.string() + *stateHome);
    ScopedEnvironment state("XDG_STATE_HOME", stateHome);
    ScopedEnvironment home("HOME", (m_dir / "home").string());
    UseDirectory(installBin);
    ASSERT_TRUE(ExeDirectoryIsInstallBin()) << c.name;
    testing::internal::CaptureStderr();
    DebugLog("%s", kSeparator.c_str());
    DebugLog("%s", kSeparator.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kSeparator + kSeparator) << c.name;
    EXPECT_EQ(TextOf(m_dir / c.expectedDir / "debug.log"), kSeparator + kSeparator) << c.name;
    EXPECT_EQ(fs::status(m_dir / c.expectedDir).permissions() & fs::perms::all, fs::perms::owner_all)
        << c.name;
    EXPECT_EQ(fs::exists(installBin / "debug.log"), installBinHadLog) << c.name;
    fs::remove_all(m_dir / "state");
    fs::remove_all(m_dir / "home");
  }
}

// Any other directory, however much it looks like one (a build folder, a staged
// install of the same bin path), keeps the log beside the executable.
TEST_F(DebugLogTest, ProgramOutsideTheInstallBinLogsBesideItself) {
  ScopedEnvironment state("XDG_STATE_HOME", (m_dir / "state").string());
  const fs::path staged = m_dir / fs::path(TINKERTONE_INSTALL_BINDIR).relative_path();
  fs::create_directories(staged);
  for (const fs::path& dir : {m_dir, staged}) {
    UseDirectory(dir);
    EXPECT_FALSE(ExeDirectoryIsInstallBin()) << dir;
    testing::internal::CaptureStderr();
    DebugLog("%s", kSeparator.c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TextOf(dir / "debug.log"), kSeparator) << dir;
  }
  EXPECT_FALSE(fs::exists(m_dir / "state"));
}

TEST_F(DebugLogTest, FileOnlyTextStaysOffTheDebugger) {
  testing::internal::CaptureStderr();
  DebugLogFileOnly("%s", kSeparator.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(LogText(), kSeparator);
}

// A FIFO at the log's path would hang the writer until someone reads, and a reader
// there would get the log: neither it nor a link to it is opened, beside the program
// or, installed, in the state directory. A link to a regular file is followed. The
// FIFO has a reader here, so that a writer that does open it writes into it instead
// of hanging the test.
TEST_F(DebugLogTest, OnlyARegularFileAtThePathIsWritten) {
  const fs::path fifo = m_dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::ofstream(m_dir / "target.log") << "kept\n";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> place;
    bool written;
  };
  const Case cases[] = {
      {"FIFO", [&](const fs::path& log) { fs::rename(fifo, log); }, false},
      {"link to a FIFO", [&](const fs::path& log) { fs::create_symlink(fifo, log); }, false},
      {"link to a regular file", [&](const fs::path& log) { fs::create_symlink(m_dir / "target.log", log); },
       true},
  };
  ScopedEnvironment state("XDG_STATE_HOME", (m_dir / "state").string());
  const fs::path stateDir = m_dir / "state" / TINKERTONE_APP_ID;
  fs::create_directories(stateDir);
  for (const bool installed : {false, true}) {
    UseDirectory(installed ? fs::path(TINKERTONE_INSTALL_BINDIR) : m_dir);
    const fs::path log = (installed ? stateDir : m_dir) / "debug.log";
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + (installed ? ", installed" : ", beside the program");
      std::ofstream(m_dir / "target.log", std::ios::trunc) << "kept\n";
      c.place(log);
      testing::internal::CaptureStderr();
      DebugLog("failure %d\n", 4);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "failure 4\n") << name;
      char buffer[64];
      EXPECT_LE(read(reader, buffer, sizeof buffer), 0) << name << ": the FIFO was written";
      EXPECT_EQ(TextOf(m_dir / "target.log"), c.written ? "kept\nfailure 4\n" : "kept\n") << name;
      if (fs::is_fifo(fs::symlink_status(log))) fs::rename(log, fifo);
      fs::remove(log);
    }
  }
  close(reader);
}
}  // namespace
