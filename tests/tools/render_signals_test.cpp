// A signal that ends the command mid-render removes the unfinished file, leaves
// an existing target as it was, and ends the command as the signal's default
// action would, so the shell sees the usual status. A signal ignored from the
// start (nohup) stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "tests/support/tool_process.h"

namespace {

// More than the file's 64 KiB buffer: data has reached the disk, so the render is under way.
constexpr off_t kGrownBytes = 1 << 17;

// The unfinished file beside `target` once it holds more than kGrownBytes. Polled,
// with a wait bounded only as a guard against a command that never gets there.
bool WaitForGrowingTemporary(const TempDir& dir, const std::string& target) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < giveUp) {
    for (const std::string& name : ListDirectory(dir.Path())) {
      struct stat st {};
      if (name != target && stat(dir.File(name).c_str(), &st) == 0 && st.st_size > kGrownBytes) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class RenderSignal : public testing::TestWithParam<int> {};

TEST_P(RenderSignal, RemovesTheUnfinishedFileAndEndsAsTheSignalWould) {
  const int signal = GetParam();
  TempDir dir;
  TempDir capture;
  WriteFileBytes(dir.File("out.wav"), "an earlier render");
  // About three hours of audio: far longer than the wait for the temporary file.
  ChildProcess tool = SpawnTool({"-o", "out.wav", "--quiet", "--seconds", "10000"}, dir.Path(),
                                capture.File("out"), capture.File("err"));
  ASSERT_TRUE(tool.Started());
  const bool sawTemporary = WaitForGrowingTemporary(dir, "out.wav");
  tool.Signal(signal);
  EXPECT_EQ(tool.Wait(), 128 + signal) << ReadFileBytes(capture.File("err"));
  EXPECT_TRUE(sawTemporary);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.wav"});
  EXPECT_TRUE(ReadFileBytes(dir.File("out.wav")) == "an earlier render") << "the file was replaced";
}

// Every catchable signal whose default action ends the program; the real-time ones
// at both ends of their range and one between.
INSTANTIATE_TEST_SUITE_P(Signals, RenderSignal,
                         testing::Values(SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ,
                                         SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGPWR,
                                         SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX),
                         [](const testing::TestParamInfo<int>& info) {
                           const char* name = sigabbrev_np(info.param);
                           return name != nullptr ? std::string(name) : "RT" + std::to_string(info.param);
                         });

// A file-size limit raises SIGXFSZ from the write itself.
TEST(RenderSignals, PassingTheFileSizeLimitRemovesTheUnfinishedFile) {
  TempDir dir;
  TempDir capture;
  ChildSetup setup;
  setup.fileSizeLimit = 1 << 20;
  ChildProcess tool = SpawnTool({"-o", "out.wav", "--seconds", "100"}, dir.Path(), capture.File("out"),
                                capture.File("err"), setup);
  EXPECT_EQ(tool.Wait(), 128 + SIGXFSZ) << ReadFileBytes(capture.File("err"));
  EXPECT_TRUE(ListDirectory(dir.Path()).empty());
}

TEST(RenderSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  TempDir dir;
  TempDir capture;
  ChildSetup setup;
  setup.ignoredSignals = {SIGHUP, SIGXCPU, SIGRTMIN};
  ChildProcess tool = SpawnTool({"-o", "out.wav", "--quiet", "--seconds", "10000"}, dir.Path(),
                                capture.File("out"), capture.File("err"), setup);
  ASSERT_TRUE(tool.Started());
  const bool sawTemporary = WaitForGrowingTemporary(dir, "out.wav");
  // An ignored signal is discarded as it is sent, so SIGTERM is the one that ends it.
  for (const int ignored : setup.ignoredSignals) tool.Signal(ignored);
  tool.Signal(SIGTERM);
  EXPECT_EQ(tool.Wait(), 128 + SIGTERM) << ReadFileBytes(capture.File("err"));
  EXPECT_TRUE(sawTemporary);
  EXPECT_TRUE(ListDirectory(dir.Path()).empty());
}

}  // namespace
