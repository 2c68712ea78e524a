// The profile write lands in a real settings file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "platform/settings/settings.h"
#include "platform/ui/win_app.h"

namespace {

class ScopedConfigHome {
 public:
  ScopedConfigHome() {
    char pattern[] = "/tmp/settings_config_XXXXXX";
    m_dir = mkdtemp(pattern);
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    if (previous != nullptr) m_previous = previous;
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
  const std::string file = home.Dir() + "/Tallowmere/Corvane.conf";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadBack(file, "CurrentVersion/path"), QStringLiteral("/opt/later start"));
  std::ifstream in(file);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("[CurrentVersion]"), std::string::npos) << content;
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
  EXPECT_TRUE(std::filesystem::is_empty(home.Dir()));
  // A regular file where the configuration directory should be.
  const std::string blocker = home.Dir() + "/blocker";
  std::ofstream(blocker) << "x";
  setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/x"), 0);
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "", "CurrentVersion", "path", "/x"), 0);
}

// What a hostile or broken settings file can be. Each stands where the profile goes.
// The entry's value as read, or "(none)" when the read gives the caller its default.
std::string ReadPath(const char* application, const char* entry = "path") {
  char value[64];
  return ReadProfileSetting("Tallowmere", application, "CurrentVersion", entry, value, sizeof value) != 0
             ? std::string(value)
             : "(none)";
}

struct HostileProfile {
  const char* name;
  void (*make)(const std::string& path);  // creates the thing at path
};

void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }

void MakeOversized(const std::string& path) {
  std::ofstream out(path);
  out << "[CurrentVersion]\npath=/from/the/big/file\n";
  out << "; " << std::string(kMaxProfileBytes, 'x') << "\n";
}

// A link to a device node: as root the node is made here (the null device's
// numbers); without the right to, a FIFO stands in, which is as little a file.
void MakeLinkToDevice(const std::string& path) {
  const std::string node = path + ".node";
  if (mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) MakeFifo(node);
  ASSERT_EQ(symlink(node.c_str(), path.c_str()), 0);
}

void MakeDanglingLink(const std::string& path) {
  ASSERT_EQ(symlink((path + ".nowhere").c_str(), path.c_str()), 0);
}

void MakeDirectory(const std::string& path) { std::filesystem::create_directory(path); }

void MakeFifoLock(const std::string& path) {
  std::ofstream(path) << "[CurrentVersion]\npath=/from/the/file\n";
  MakeFifo(path + ".lock");
}

// What stands at path, to see that nothing replaced it.
std::string Describe(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  std::string kind = S_ISLNK(st.st_mode)    ? "link"
                     : S_ISFIFO(st.st_mode) ? "fifo"
                     : S_ISDIR(st.st_mode)  ? "dir"
                     : S_ISCHR(st.st_mode)  ? "device"
                                            : "file";
  if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) == 0) {
    kind += S_ISFIFO(st.st_mode) ? " to fifo" : S_ISCHR(st.st_mode) ? " to device" : " to file";
  }
  return kind + " of " + std::to_string(st.st_size) + " bytes";
}

class HostileProfileTest : public ::testing::TestWithParam<HostileProfile> {};

// A FIFO is kept open for writing meanwhile, so that a store that opens it anyway
// blocks on reading instead of on opening; once the time-out has failed the test,
// closing it lets the store run on, and the test ends.
template <class Call>
bool ReturnsPromptly(const std::string& path, Call call) {
  const int keeper = open(path.c_str(), O_RDWR | O_NONBLOCK);
  const int lockKeeper = open((path + ".lock").c_str(), O_RDWR | O_NONBLOCK);
  auto done = std::async(std::launch::async, call);
  const bool prompt = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (keeper >= 0) close(keeper);
  if (lockKeeper >= 0) close(lockKeeper);
  done.wait();
  return prompt;
}

TEST_P(HostileProfileTest, IsLeftAloneWrittenOrRead) {
  ScopedConfigHome home;
  std::filesystem::create_directory(home.Dir() + "/Tallowmere");
  const std::string path = home.Dir() + "/Tallowmere/Corvane.conf";
  GetParam().make(path);
  const std::string before = Describe(path);
  const std::string lockBefore = Describe(path + ".lock");

  int written = -1;
  EXPECT_TRUE(ReturnsPromptly(path, [&] {
    written = WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/x");
  })) << "the write blocked";
  EXPECT_EQ(written, 0);
  EXPECT_EQ(Describe(path), before);
  EXPECT_EQ(Describe(path + ".lock"), lockBefore);

  int read = -1;
  char value[64] = "untouched";
  EXPECT_TRUE(ReturnsPromptly(path, [&] {
    read = ReadProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", value, sizeof value);
  })) << "the read blocked";
  EXPECT_EQ(read, 0) << "read " << value;
}

INSTANTIATE_TEST_SUITE_P(Profile, HostileProfileTest,
                         ::testing::Values(HostileProfile{"Fifo", MakeFifo},
                                           HostileProfile{"Oversized", MakeOversized},
                                           HostileProfile{"LinkToDevice", MakeLinkToDevice},
                                           HostileProfile{"DanglingLink", MakeDanglingLink},
                                           HostileProfile{"Directory", MakeDirectory},
                                           HostileProfile{"FifoAsItsLock", MakeFifoLock}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Profile, ALinkToARegularFileIsWrittenThroughAndRead) {
  ScopedConfigHome home;
  std::filesystem::create_directory(home.Dir() + "/Tallowmere");
  const std::string target = home.Dir() + "/kept-elsewhere.conf";
  const std::string link = home.Dir() + "/Tallowmere/Corvane.conf";
  std::ofstream(target) << "[CurrentVersion]\npath=/old\n";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_EQ(ReadPath("Corvane"), "/old");
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/new"), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBack(target, "CurrentVersion/path"), QStringLiteral("/new"));
  EXPECT_EQ(ReadPath("Corvane"), "/new");
}

// A start that changes nothing must not rewrite the file: the user's comments and
// layout survive. A different value is still written.
TEST(Profile, AnUnchangedValueLeavesTheFileByteForByte) {
  ScopedConfigHome home;
  std::filesystem::create_directory(home.Dir() + "/Tallowmere");
  const std::string path = home.Dir() + "/Tallowmere/Corvane.conf";
  const std::string text =
      "; kept by hand\n[CurrentVersion]\npath = /same dir\n\n[Audio]\n; JACK please\nbackend=jack\n";
  std::ofstream(path) << text;
  const auto slurp = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/same dir"), 1);
  EXPECT_EQ(slurp(), text);
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/other dir"), 1);
  EXPECT_EQ(ReadBack(path, "CurrentVersion/path"), QStringLiteral("/other dir"));
  EXPECT_EQ(ReadBack(path, "Audio/backend"), QStringLiteral("jack"));
}

}  // namespace
