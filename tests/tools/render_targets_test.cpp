// What the command does with the target it is given: a device or a FIFO is
// written in place and never replaced, a symbolic link is followed and stays, a
// replaced file keeps its permission bits, a file its user may not write and a
// directory are refused before any rendering, and the longest legal name works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>

#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"

namespace {

const std::vector<std::string> kRender{"--format", "f32", "--seed", "4", "--blocks", "3"};

std::vector<std::string> RenderTo(const std::string& target) {
  std::vector<std::string> args{"-o", target};
  args.insert(args.end(), kRender.begin(), kRender.end());
  return args;
}

// The complete file the same render writes to a new regular file.
std::string ExpectedFile() {
  TempDir dir;
  const ToolRun run = RunTool(RenderTo("out.wav"), dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return ReadFileBytes(dir.File("out.wav"));
}

struct stat StatOf(const std::string& path, bool followLinks = true) {
  struct stat st {};
  EXPECT_EQ(followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st), 0) << path;
  return st;
}

void ExpectCannotCreate(const ToolRun& run, int error) {
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("ERROR: Cannot create audio output file!", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(std::strerror(error)), std::string::npos) << run.err;
}

// Runs the command on a FIFO with this process reading it: what came through, and
// the command's exit code. The read side is opened first and without blocking, so
// the command never waits for a reader, and one that never opens the FIFO ends the
// wait when it exits.
std::string ReadFifoWhileRendering(const std::string& fifo, const std::string& workDir, int& exitCode) {
  std::string bytes;
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_GE(fd, 0) << std::strerror(errno);
  TempDir capture;
  ChildProcess tool = SpawnTool(RenderTo(fifo), workDir, capture.File("out"), capture.File("err"));
  exitCode = -1;
  for (bool exited = false; fd >= 0 && tool.Started();) {
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, exited ? 0 : 50);  // the timeout only returns to the exit check
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, size_t(n));
      continue;
    }
    // End of file once the writer has gone; a command that never wrote just exits.
    if (n == 0 && (p.revents & POLLHUP)) break;
    if (exited) break;
    const std::optional<int> ended = tool.WaitFor(std::chrono::milliseconds(0));
    exited = ended.has_value();
    if (exited) exitCode = *ended;
  }
  if (exitCode == -1) exitCode = tool.Wait();
  if (fd >= 0) close(fd);
  EXPECT_EQ(ReadFileBytes(capture.File("err")), "");
  return bytes;
}

TEST(RenderTargets, AFifoIsWrittenInPlaceWithTheWholeFile) {
  const std::string expected = ExpectedFile();
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("pipe", dir.File("to-pipe").c_str()), 0);
  for (const char* target : {"pipe", "to-pipe"}) {
    SCOPED_TRACE(target);
    int exitCode = -1;
    const std::string bytes = ReadFifoWhileRendering(dir.File(target), dir.Path(), exitCode);
    EXPECT_EQ(exitCode, 0);
    // A FIFO cannot be patched afterwards: the first header already holds the length.
    EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes, not the " << expected.size() << " expected";
    EXPECT_TRUE(S_ISFIFO(StatOf(dir.File("pipe")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf(dir.File("to-pipe"), false).st_mode));
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"pipe", "to-pipe"}));
  }
}

// /dev/null reached through a link in a temporary folder, so the case stays
// harmless even where the device would be replaced.
TEST(RenderTargets, ADeviceIsWrittenInPlace) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/null", dir.File("null.wav").c_str()), 0);
  const struct stat before = StatOf("/dev/null");
  const ToolRun run = RunTool(RenderTo("null.wav"), dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(S_ISLNK(StatOf(dir.File("null.wav"), false).st_mode));
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"null.wav"});
  const struct stat after = StatOf("/dev/null");
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(after.st_ino, before.st_ino);
  // A device that takes nothing is a failure, as for a stream.
  ASSERT_EQ(symlink("/dev/full", dir.File("full.wav").c_str()), 0);
  ExpectCannotCreate(RunTool(RenderTo("full.wav"), dir.Path()), ENOSPC);
  EXPECT_TRUE(S_ISCHR(StatOf("/dev/full").st_mode));
}

// Named directly: as root, replacing the node would break the machine's /dev/null.
TEST(RenderTargets, DevNullNamedDirectlyStaysTheDevice) {
  const struct stat before = StatOf("/dev/null");
  TempDir dir;
  const ToolRun run = RunTool(RenderTo("/dev/null"), dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const struct stat after = StatOf("/dev/null");
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(RenderTargets, ALinkIsFollowedAndStays) {
  const std::string expected = ExpectedFile();
  TempDir dir;
  std::filesystem::create_directory(dir.File("sub"));
  WriteFileBytes(dir.File("real.wav"), "an earlier render");
  const struct {
    const char* link;
    const char* to;
    const char* written;  // the file the render must land in
  } cases[] = {
      {"link.wav", "real.wav", "real.wav"},
      {"sub/up.wav", "../real.wav", "real.wav"},  // relative to the link's own folder
      {"chain.wav", "sub/up.wav", "real.wav"},
      {"dangling.wav", "sub/new.wav", "sub/new.wav"},  // created, as a shell would
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(symlink(c.to, dir.File(c.link).c_str()), 0);
    std::filesystem::remove(dir.File(c.written));
    const ToolRun run = RunTool(RenderTo(c.link), dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(S_ISLNK(StatOf(dir.File(c.link), false).st_mode));
    EXPECT_TRUE(ReadFileBytes(dir.File(c.written)) == expected);
  }
  EXPECT_EQ(ListDirectory(dir.Path()),
            (std::vector<std::string>{"chain.wav", "dangling.wav", "link.wav", "real.wav", "sub"}));
  EXPECT_EQ(ListDirectory(dir.File("sub")), (std::vector<std::string>{"new.wav", "up.wav"}));
  ASSERT_EQ(symlink("loop.wav", dir.File("loop.wav").c_str()), 0);
  ExpectCannotCreate(RunTool(RenderTo("loop.wav"), dir.Path()), ELOOP);
}

// Two modes, so that one of them differs from what a new file gets under any umask.
TEST(RenderTargets, AReplacedFileKeepsItsPermissionBits) {
  for (const mode_t mode : {mode_t{0640}, mode_t{0604}}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    WriteFileBytes(dir.File("out.wav"), "an earlier render");
    ASSERT_EQ(chmod(dir.File("out.wav").c_str(), mode), 0);
    const ToolRun run = RunTool(RenderTo("out.wav"), dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(StatOf(dir.File("out.wav")).st_mode & 07777, mode);
    EXPECT_TRUE(ParseWave(ReadFileBytes(dir.File("out.wav"))).valid);
  }
}

// As root a replaced file keeps its owner and group too (another user may not
// give a file away, so there is nothing to check then).
TEST(RenderTargets, AReplacedFileKeepsItsOwnerAndGroupAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may keep another user's ownership";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  TempDir dir;
  WriteFileBytes(dir.File("out.wav"), "an earlier render");
  ASSERT_EQ(chown(dir.File("out.wav").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  const ToolRun run = RunTool(RenderTo("out.wav"), dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const struct stat st = StatOf(dir.File("out.wav"));
  EXPECT_EQ(st.st_uid, nobody->pw_uid);
  EXPECT_EQ(st.st_gid, nobody->pw_gid);
  EXPECT_TRUE(ParseWave(ReadFileBytes(dir.File("out.wav"))).valid);
}

// As root the command runs as nobody from a copy it can reach, in a folder anyone
// may write, so that only the target's own bits refuse it.
TEST(RenderTargets, AFileItsUserCannotWriteIsRefused) {
  TempDir dir;
  TempDir copy;
  ChildSetup setup;
  std::string program = TOOL_PATH;
  if (geteuid() == 0) {
    ASSERT_NE(getpwnam("nobody"), nullptr) << "running as root needs the user nobody to run the command as";
    setup.asNobody = true;
    program = copy.File("tinkertone-render");
    std::filesystem::copy_file(TOOL_PATH, program);
    ASSERT_EQ(chmod(copy.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
  }
  WriteFileBytes(dir.File("kept.wav"), "an earlier render");
  ASSERT_EQ(chmod(dir.File("kept.wav").c_str(), 0444), 0);
  TempDir capture;
  const auto run = [&](const std::string& target) {
    ToolRun r;
    r.exitCode =
        SpawnTool(RenderTo(target), dir.Path(), capture.File("out"), capture.File("err"), setup, program)
            .Wait();
    r.err = ReadFileBytes(capture.File("err"));
    return r;
  };
  const ToolRun allowed = run("new.wav");
  ASSERT_EQ(allowed.exitCode, 0) << "the user must be able to create files here: " << allowed.err;
  ExpectCannotCreate(run("kept.wav"), EACCES);
  EXPECT_TRUE(ReadFileBytes(dir.File("kept.wav")) == "an earlier render") << "the file was replaced";
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"kept.wav", "new.wav"}));
}

// Refused before rendering: the child may write no more than 1 MiB, and a render
// that got as far as writing would be ended by SIGXFSZ long before 4 GB.
TEST(RenderTargets, ADirectoryIsRefusedBeforeRendering) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("taken"));
  ASSERT_EQ(symlink("taken", dir.File("to-dir").c_str()), 0);
  TempDir capture;
  ChildSetup setup;
  setup.fileSizeLimit = 1 << 20;
  for (const char* target : {"taken", "to-dir", "taken/"}) {
    SCOPED_TRACE(target);
    ToolRun run;
    run.exitCode = SpawnTool({"-o", target, "--format", "f32", "--frames", "65536", "--blocks", "8000"},
                             dir.Path(), capture.File("out"), capture.File("err"), setup)
                       .Wait();
    run.err = ReadFileBytes(capture.File("err"));
    ExpectCannotCreate(run, EISDIR);
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"taken", "to-dir"}));
    EXPECT_TRUE(ListDirectory(dir.File("taken")).empty());
  }
}

TEST(RenderTargets, TheLongestLegalNameWorks) {
  const std::string expected = ExpectedFile();
  for (const size_t length : {size_t{249}, size_t{NAME_MAX}}) {
    SCOPED_TRACE(length);
    TempDir dir;
    const std::string name = std::string(length - 4, 'n') + ".wav";
    WriteFileBytes(dir.File(name), "an earlier render");
    const ToolRun run = RunTool(RenderTo(name), dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadFileBytes(dir.File(name)) == expected);
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{name});
  }
  TempDir dir;
  ExpectCannotCreate(RunTool(RenderTo(std::string(NAME_MAX + 1, 'n')), dir.Path()), ENAMETOOLONG);
  EXPECT_TRUE(ListDirectory(dir.Path()).empty());
}

}  // namespace
