// Targets that are open descriptors of the command (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N) and regular files with several names. A descriptor on a pipe,
// a socket or a terminal is written as "-o -" writes; a regular file behind a
// descriptor, or with other hard links, gets the complete render copied into it in
// place (appended where the descriptor appends), keeps every one of its names, and
// is left byte for byte as it was by a render that fails or is ended by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/support/tool_process.h"

namespace {

const std::vector<std::string> kRender{"--format", "f32", "--seed", "4", "--blocks", "3"};

std::vector<std::string> RenderTo(const std::string& target) {
  std::vector<std::string> args{"-o", target};
  args.insert(args.end(), kRender.begin(), kRender.end());
  return args;
}

// What the same render writes to standard output (a stream: the length declared
// up front) and to a new regular file (the length patched in at the end). The two
// are the same bytes for a render of known length, but each is taken as made.
std::string StreamBytes() {
  TempDir dir;
  const ToolRun run = RunTool(RenderTo("-"), dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

std::string FileBytes() {
  TempDir dir;
  const ToolRun run = RunTool(RenderTo("out.wav"), dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return ReadFileBytes(dir.File("out.wav"));
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// Runs the command with `setup`'s descriptors while a thread reads `readEnd` to its
// end; the caller's copies of the child's ends are closed once it is started.
std::string ReadWhileRunning(const std::vector<std::string>& args, ChildSetup setup, int readEnd,
                             std::vector<int> closeAfterStart, int& exitCode) {
  std::string bytes;
  std::thread reader([&] {
    char buffer[65536];
    for (ssize_t n; (n = read(readEnd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;  // a terminal reports EIO once its last writer is gone
      bytes.append(buffer, static_cast<size_t>(n));
    }
  });
  TempDir dir;
  TempDir capture;
  ChildProcess tool = SpawnTool(args, dir.Path(), capture.File("out"), capture.File("err"), setup);
  for (const int fd : closeAfterStart) close(fd);
  exitCode = tool.Wait();
  reader.join();
  close(readEnd);
  EXPECT_EQ(ReadFileBytes(capture.File("err")), "");
  return bytes;
}

struct StreamCase {
  const char* name;
  const char* target;
  int childFd;
  // Makes a connected pair: [0] is read by the test, [1] is the child's.
  std::function<bool(int pair[2])> make;
};

bool MakePipe(int pair[2]) { return pipe2(pair, O_CLOEXEC) == 0; }
bool MakeSocket(int pair[2]) { return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0; }
// A raw terminal, so that no byte of the file is changed on its way.
bool MakeTerminal(int pair[2]) {
  termios raw{};
  cfmakeraw(&raw);
  return openpty(&pair[0], &pair[1], nullptr, &raw, nullptr) == 0;
}

class RenderDescriptorStream : public testing::TestWithParam<StreamCase> {};

TEST_P(RenderDescriptorStream, IsWrittenAsStandardOutputIs) {
  const StreamCase& c = GetParam();
  const std::string expected = StreamBytes();
  int pair[2] = {-1, -1};
  ASSERT_TRUE(c.make(pair)) << std::strerror(errno);
  ChildSetup setup;
  setup.descriptors = {{pair[1], c.childFd}};
  int exitCode = -1;
  const std::string bytes = ReadWhileRunning(RenderTo(c.target), setup, pair[0], {pair[1]}, exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes, not the " << expected.size() << " expected";
}

INSTANTIATE_TEST_SUITE_P(Targets, RenderDescriptorStream,
                         testing::Values(StreamCase{"StdoutOnAPipe", "/dev/stdout", 1, MakePipe},
                                         StreamCase{"DevFdOnASocket", "/dev/fd/3", 3, MakeSocket},
                                         StreamCase{"ProcSelfFdOnAPipe", "/proc/self/fd/4", 4, MakePipe},
                                         StreamCase{"DevFdOnATerminal", "/dev/fd/3", 3, MakeTerminal},
                                         StreamCase{"StderrOnASocket", "/dev/stderr", 2, MakeSocket}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
  const char* name;
  const char* target;
  int childFd;
  int flags;  // how the descriptor is opened on the file "kept.wav"
};

class RenderDescriptorFile : public testing::TestWithParam<FileCase> {};

// The file keeps its inode (no name is replaced) and nothing is left beside it.
TEST_P(RenderDescriptorFile, GetsTheCompleteRenderInPlace) {
  const FileCase& c = GetParam();
  const std::string complete = FileBytes();
  TempDir dir;
  const std::string earlier = "an earlier render";
  WriteFileBytes(dir.File("kept.wav"), earlier);
  const ino_t inode = InodeOf(dir.File("kept.wav"));
  const int fd = open(dir.File("kept.wav").c_str(), c.flags | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ChildSetup setup;
  setup.descriptors = {{fd, c.childFd}};
  TempDir capture;
  ChildProcess tool =
      SpawnTool(RenderTo(c.target), capture.Path(), capture.File("out"), capture.File("err"), setup);
  close(fd);
  EXPECT_EQ(tool.Wait(), 0) << ReadFileBytes(capture.File("err"));
  const bool append = (c.flags & O_APPEND) != 0;
  const bool truncated = (c.flags & O_TRUNC) != 0;
  const std::string expected = append ? earlier + complete : complete;
  EXPECT_TRUE(ReadFileBytes(dir.File("kept.wav")) == expected)
      << ReadFileBytes(dir.File("kept.wav")).size() << " bytes, not the " << expected.size() << " expected"
      << (truncated ? " (truncated)" : "");
  EXPECT_EQ(InodeOf(dir.File("kept.wav")), inode);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"kept.wav"});
}

INSTANTIATE_TEST_SUITE_P(Targets, RenderDescriptorFile,
                         testing::Values(FileCase{"StdoutTruncated", "/dev/stdout", 1, O_WRONLY | O_TRUNC},
                                         FileCase{"StdoutAppending", "/dev/stdout", 1, O_WRONLY | O_APPEND},
                                         FileCase{"DevFdReadWrite", "/dev/fd/3", 3, O_RDWR},
                                         FileCase{"ProcSelfFdAppending", "/proc/self/fd/5", 5,
                                                  O_WRONLY | O_APPEND}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderDescriptorTargets, ADescriptorNotOpenForWritingIsRefused) {
  TempDir dir;
  WriteFileBytes(dir.File("kept.wav"), "an earlier render");
  const int fd = open(dir.File("kept.wav").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ChildSetup setup;
  setup.descriptors = {{fd, 3}};
  TempDir capture;
  for (const char* target : {"/dev/fd/3", "/dev/fd/9"}) {
    SCOPED_TRACE(target);
    const int exitCode =
        SpawnTool(RenderTo(target), capture.Path(), capture.File("out"), capture.File("err"), setup).Wait();
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(ReadFileBytes(capture.File("err")).find(std::strerror(EBADF)), std::string::npos)
        << ReadFileBytes(capture.File("err"));
  }
  close(fd);
  EXPECT_TRUE(ReadFileBytes(dir.File("kept.wav")) == "an earlier render");
}

TEST(RenderDescriptorTargets, AFileWithOtherHardLinksIsOverwrittenInPlace) {
  const std::string complete = FileBytes();
  TempDir dir;
  WriteFileBytes(dir.File("take.wav"), "an earlier render");
  ASSERT_EQ(link(dir.File("take.wav").c_str(), dir.File("backup.wav").c_str()), 0);
  const ino_t inode = InodeOf(dir.File("take.wav"));
  const ToolRun run = RunTool(RenderTo("take.wav"), dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"take.wav", "backup.wav"}) {
    EXPECT_TRUE(ReadFileBytes(dir.File(name)) == complete) << name;
    EXPECT_EQ(InodeOf(dir.File(name)), inode) << name;
  }
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"backup.wav", "take.wav"}));
}

// More than the file's 64 KiB buffer: data has reached the temporary file.
constexpr off_t kGrownBytes = 1 << 17;

// A temporary file of the command's, named or not, that holds more than kGrownBytes:
// found among its open descriptors. The wait is bounded only as a guard.
bool WaitForGrowingTemporary(int pid, ino_t target) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < giveUp) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
      struct stat st {};
      if (stat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_ino != target &&
          st.st_size > kGrownBytes)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

struct UnfinishedCase {
  const char* name;
  bool throughDescriptor;  // else through a name with a second hard link
  int signal;              // sent once the render is under way; 0: ended by the file size limit
};

class RenderUnfinished : public testing::TestWithParam<UnfinishedCase> {};

TEST_P(RenderUnfinished, LeavesTheFileAndItsNamesAsTheyWere) {
  const UnfinishedCase& c = GetParam();
  TempDir dir;
  const std::string earlier = "an earlier render";
  WriteFileBytes(dir.File("take.wav"), earlier);
  ASSERT_EQ(link(dir.File("take.wav").c_str(), dir.File("backup.wav").c_str()), 0);
  const ino_t inode = InodeOf(dir.File("take.wav"));
  ChildSetup setup;
  int fd = -1;
  if (c.throughDescriptor) {
    fd = open(dir.File("take.wav").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    setup.descriptors = {{fd, 3}};
  }
  if (c.signal == 0) setup.fileSizeLimit = 1 << 20;
  TempDir capture;
  const std::string target = c.throughDescriptor ? "/dev/fd/3" : "take.wav";
  ChildProcess tool = SpawnTool({"-o", target, "--quiet", "--seconds", "10000"}, dir.Path(),
                                capture.File("out"), capture.File("err"), setup);
  ASSERT_TRUE(tool.Started());
  if (fd >= 0) close(fd);
  if (c.signal != 0) {
    EXPECT_TRUE(WaitForGrowingTemporary(tool.Pid(), inode));
    tool.Signal(c.signal);
  }
  EXPECT_EQ(tool.Wait(), 128 + (c.signal != 0 ? c.signal : SIGXFSZ)) << ReadFileBytes(capture.File("err"));
  for (const char* name : {"take.wav", "backup.wav"}) {
    EXPECT_TRUE(ReadFileBytes(dir.File(name)) == earlier) << name << " was changed";
    EXPECT_EQ(InodeOf(dir.File(name)), inode) << name;
  }
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"backup.wav", "take.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, RenderUnfinished,
                         testing::Values(UnfinishedCase{"DescriptorSignalled", true, SIGTERM},
                                         UnfinishedCase{"DescriptorPastTheSizeLimit", true, 0},
                                         UnfinishedCase{"HardLinkSignalled", false, SIGINT},
                                         UnfinishedCase{"HardLinkPastTheSizeLimit", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
