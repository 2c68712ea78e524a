// The debug log: appended exactly as formatted, beside the executable, and the
// debugger output (standard error) gets the text even when the file cannot open.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  std::string LogText() const {
    std::ifstream in(m_dir / "debug.log", std::ios::binary);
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

}  // namespace
