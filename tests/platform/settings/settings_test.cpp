// The profile write lands in a real settings file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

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

// The entry's value as read, or "(none)" when the read gives the caller its default.
std::string ReadPath(const char* application, const char* entry = "path") {
  ProfileEntries entries;
  if (ReadProfileSection("Tallowmere", application, "CurrentVersion", &entries) == 0) return "(none)";
  for (const auto& [name, value] : entries) {
    if (name == entry) return value;
  }
  return "(none)";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names in folder, to see that no temporary file is left beside the profile.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What a hostile or broken settings file can be. Each stands where the profile goes.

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
  auto done = std::async(std::launch::async, call);
  const bool prompt = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (keeper >= 0) close(keeper);
  done.wait();
  return prompt;
}

TEST_P(HostileProfileTest, IsLeftAloneWrittenOrRead) {
  ScopedConfigHome home;
  std::filesystem::create_directory(home.Dir() + "/Tallowmere");
  const std::string path = home.Dir() + "/Tallowmere/Corvane.conf";
  GetParam().make(path);
  const std::string before = Describe(path);

  int written = -1;
  EXPECT_TRUE(ReturnsPromptly(path, [&] {
    written = WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/x");
  })) << "the write blocked";
  EXPECT_EQ(written, 0);
  EXPECT_EQ(Describe(path), before);

  int read = -1;
  ProfileEntries entries;
  EXPECT_TRUE(ReturnsPromptly(path, [&] {
    read = ReadProfileSection("Tallowmere", "Corvane", "CurrentVersion", &entries);
  })) << "the read blocked";
  EXPECT_EQ(read, 0);
  EXPECT_TRUE(entries.empty());
}

INSTANTIATE_TEST_SUITE_P(Profile, HostileProfileTest,
                         ::testing::Values(HostileProfile{"Fifo", MakeFifo},
                                           HostileProfile{"Oversized", MakeOversized},
                                           HostileProfile{"LinkToDevice", MakeLinkToDevice},
                                           HostileProfile{"DanglingLink", MakeDanglingLink},
                                           HostileProfile{"Directory", MakeDirectory}),
                         [](const auto& info) { return std::string(info.param.name); });

// The link stays a link, its target is replaced keeping its permissions, and
// nothing else is left in either folder.
TEST(Profile, ALinkToARegularFileIsWrittenThroughAndRead) {
  ScopedConfigHome home;
  std::filesystem::create_directory(home.Dir() + "/Tallowmere");
  std::filesystem::create_directory(home.Dir() + "/elsewhere");
  const std::string target = home.Dir() + "/elsewhere/kept.conf";
  const std::string link = home.Dir() + "/Tallowmere/Corvane.conf";
  std::ofstream(target) << "; mine\n[CurrentVersion]\npath=/old\n";
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(symlink("../elsewhere/kept.conf", link.c_str()), 0);
  EXPECT_EQ(ReadPath("Corvane"), "/old");
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/new"), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Slurp(target), "; mine\n[CurrentVersion]\npath=/new\n");
  EXPECT_EQ(ReadPath("Corvane"), "/new");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(home.Dir() + "/elsewhere"), std::vector<std::string>{"kept.conf"});
  EXPECT_EQ(Names(home.Dir() + "/Tallowmere"), std::vector<std::string>{"Corvane.conf"});
}

// A start that changes nothing must not rewrite the file; a different value
// changes its line's value and nothing else.
TEST(Profile, AnEditKeepsEveryOtherByte) {
  ScopedConfigHome home;
  std::filesystem::create_directory(home.Dir() + "/Tallowmere");
  const std::string path = home.Dir() + "/Tallowmere/Corvane.conf";
  const std::string text =
      "; kept by hand\n[CurrentVersion]\npath = /same dir\n\n[Audio]\n; JACK please\nbackend=jack\n";
  std::ofstream(path) << text;
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/same dir"), 1);
  EXPECT_EQ(Slurp(path), text);
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/other dir"), 1);
  EXPECT_EQ(Slurp(path),
            "; kept by hand\n[CurrentVersion]\npath = /other dir\n\n[Audio]\n; JACK please\nbackend=jack\n");
  EXPECT_EQ(Names(home.Dir() + "/Tallowmere"), std::vector<std::string>{"Corvane.conf"});
}

// A write that would take the file past the limit (so that the next start would
// ignore it) is refused, and the file stays as it was.
TEST(Profile, AWritePastTheLimitIsRefused) {
  ScopedConfigHome home;
  std::filesystem::create_directory(home.Dir() + "/Tallowmere");
  const std::string path = home.Dir() + "/Tallowmere/Corvane.conf";
  const std::string header = "[CurrentVersion]\npath=/x\n; ";
  const std::string text = header + std::string(kMaxProfileBytes - header.size() - 1, 'x') + "\n";
  std::ofstream(path) << text;
  EXPECT_EQ(ReadPath("Corvane"), "/x");
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/longer"), 0);
  EXPECT_EQ(Slurp(path), text);
  EXPECT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "CurrentVersion", "path", "/y"), 1);
  EXPECT_EQ(ReadPath("Corvane"), "/y");
  EXPECT_EQ(Names(home.Dir() + "/Tallowmere"), std::vector<std::string>{"Corvane.conf"});
}

// Writers take turns: none loses what another wrote meanwhile.
TEST(Profile, WritersAtTheSameTimeKeepEachOthersEntries) {
  ScopedConfigHome home;
  constexpr int kWriters = 4;
  constexpr int kWrites = 100;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w] {
      const std::string entry = "writer" + std::to_string(w);
      for (int i = 0; i < kWrites; ++i) {
        WriteProfileSetting("Tallowmere", "Corvane", "Race", entry.c_str(), std::to_string(i).c_str());
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  ProfileEntries entries;
  ASSERT_EQ(ReadProfileSection("Tallowmere", "Corvane", "Race", &entries), 1);
  std::sort(entries.begin(), entries.end());
  ProfileEntries expected;
  for (int w = 0; w < kWriters; ++w)
    expected.emplace_back("writer" + std::to_string(w), std::to_string(kWrites - 1));
  EXPECT_EQ(entries, expected);
}

// What the reader finds wrong reaches standard error, one line each, naming the file.
TEST(Profile, TheReadersWarningsGoToStandardError) {
  ScopedConfigHome home;
  std::filesystem::create_directory(home.Dir() + "/Tallowmere");
  const std::string path = home.Dir() + "/Tallowmere/Corvane.conf";
  std::ofstream(path) << "[MIDI Learn]\ncc16=1028\ncc16=1041\ncc17=@ByteArray(1041)\n";
  ProfileEntries entries;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadProfileSection("Tallowmere", "Corvane", "MIDI Learn", &entries), 1);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(entries, (ProfileEntries{{"cc16", "1041"}}));
  EXPECT_EQ(told, "Settings file " + path +
                      ", line 3: [MIDI Learn] cc16: given on lines 2 and 3; the last is kept\n" +
                      "Settings file " + path +
                      ", line 4: [MIDI Learn] cc17: a @ByteArray(...) value is not read; ignored\n");
}

// What the earlier store wrote reads the same, and what this one writes the earlier
// store reads the same.
TEST(Profile, TheEarlierStoresFilesReadTheSameBothWays) {
  const std::vector<std::string> values = {"/Synth Tools",
                                           " lead",
                                           "trail ",
                                           "a;b",
                                           "a,b",
                                           "a=b",
                                           "q\"uote",
                                           "back\\slash",
                                           "@at",
                                           "caf\xc3\xa9",
                                           "tab\there",
                                           "nl\nx",
                                           "\x01",
                                           "\x1f"
                                           "a",
                                           "\\x41",
                                           "#hash",
                                           "",
                                           "@ByteArray(x)",
                                           "\x7f"
                                           "7",
                                           "\xe2\x98\xba"};
  for (const std::string& value : values) {
    ScopedConfigHome home;
    const std::string file = home.Dir() + "/Tallowmere/Corvane.conf";
    {
      QSettings earlier(QString::fromStdString(file), QSettings::IniFormat);
      earlier.setValue(QStringLiteral("MIDI Learn/path"), QString::fromStdString(value));
      earlier.sync();
      ASSERT_EQ(earlier.status(), QSettings::NoError) << value;
    }
    ProfileEntries entries;
    ASSERT_EQ(ReadProfileSection("Tallowmere", "Corvane", "MIDI Learn", &entries), 1) << value;
    EXPECT_EQ(entries, (ProfileEntries{{"path", value}})) << "as the earlier store wrote it:\n"
                                                          << Slurp(file);

    std::filesystem::remove(file);
    ASSERT_EQ(WriteProfileSetting("Tallowmere", "Corvane", "MIDI Learn", "path", value.c_str()), 1) << value;
    EXPECT_EQ(ReadBack(file, "MIDI Learn/path").toStdString(), value) << "as written:\n" << Slurp(file);
  }
}

}  // namespace
