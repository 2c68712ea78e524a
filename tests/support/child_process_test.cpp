// The child-process helper every suite starts its processes with: exit codes as
// the shell reports them, the files, folder and environment it sets up, its input
// pipe, and an end that holds even for a child that ignores the signal.
#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/scratch_files.h"

namespace {

TEST(ChildProcess, ReportsHowTheChildEnded) {
  TempDir dir;
  WriteFileBytes(dir.File("not-a-program"), "#!/bin/sh\n");
  ASSERT_EQ(chmod(dir.File("not-a-program").c_str(), 0644), 0);
  const struct {
    std::vector<std::string> command;
    int code;
  } cases[] = {
      {{"sh", "-c", "exit 3"}, 3},
      {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
      {{dir.File("not-a-program")}, 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.back());
    ChildProcess child;
    ASSERT_TRUE(child.Start(c.command));
    EXPECT_EQ(child.Wait(), c.code);
    EXPECT_FALSE(child.Started());
    EXPECT_EQ(child.Wait(), c.code) << "a second wait gives the same answer";
  }
  ChildProcess missing;
  EXPECT_FALSE(missing.Start({"tinkertone-no-such-program"}));
  EXPECT_EQ(missing.Wait(), -1);
}

TEST(ChildProcess, SetsUpFilesFolderAndEnvironment) {
  TempDir dir;
  setenv("TINKERTONE_CHILD_GONE", "inherited", 1);
  setenv("TINKERTONE_CHILD_SET", "inherited", 1);
  ChildSetup setup;
  setup.workDir = dir.Path();
  setup.stdoutPath = dir.File("out");
  setup.stderrPath = dir.File("err");
  setup.environment = {"TINKERTONE_CHILD_SET=given", "TINKERTONE_CHILD_GONE"};
  const std::vector<std::string> command{
      "sh", "-c",
      "printf '%s %s %s' \"$TINKERTONE_CHILD_SET\" \"${TINKERTONE_CHILD_GONE-removed}\" \"$PWD\"; "
      "printf 'to error' >&2"};
  ChildProcess child;
  ASSERT_TRUE(child.Start(command, setup));
  EXPECT_EQ(child.Wait(), 0);
  unsetenv("TINKERTONE_CHILD_GONE");
  unsetenv("TINKERTONE_CHILD_SET");
  EXPECT_EQ(ReadFileBytes(dir.File("out")), "given removed " + dir.Path());
  EXPECT_EQ(ReadFileBytes(dir.File("err")), "to error");

  // Appending: both streams into one file, after what it held.
  setup.stderrPath = setup.stdoutPath;
  setup.appendOutput = true;
  ASSERT_TRUE(child.Start({"sh", "-c", "printf ' more'; printf ' and error' >&2"}, setup));
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("out")), "given removed " + dir.Path() + " more and error");
}

TEST(ChildProcess, TakesInputAndWaitsBoundedForTheEnd) {
  TempDir dir;
  ChildSetup setup;
  setup.stdoutPath = dir.File("out");
  setup.withInput = true;
  ChildProcess child;
  ASSERT_TRUE(child.Start({"head", "-c", "5"}, setup));
  EXPECT_FALSE(child.WaitFor(std::chrono::milliseconds(0))) << "it waits for its input";
  EXPECT_TRUE(child.Started());
  ASSERT_TRUE(child.Send("hello"));
  EXPECT_EQ(child.WaitFor(std::chrono::seconds(60)), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("out")), "hello");
}

// SIGTERM is ignored, so only the SIGKILL after the grace ends it.
TEST(ChildProcess, EndKillsAChildThatOutlivesTheGrace) {
  ChildSetup setup;
  setup.withInput = true;
  setup.ignoredSignals = {SIGTERM};
  ChildProcess child;
  ASSERT_TRUE(child.Start({"cat"}, setup));
  EXPECT_FALSE(child.End(SIGTERM, std::chrono::milliseconds(100)));
  EXPECT_FALSE(child.Started());
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);

  setup.ignoredSignals.clear();
  ChildProcess obeying;
  ASSERT_TRUE(obeying.Start({"cat"}, setup));
  EXPECT_EQ(obeying.End(SIGTERM, std::chrono::seconds(60)), 128 + SIGTERM);
}

}  // namespace
