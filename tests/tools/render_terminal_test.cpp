// What a person sees: the progress bar on a terminal for long renders only,
// --help naming every option and setting, and --version.
#include <gtest/gtest.h>

#include "tests/support/tool_process.h"

namespace {

// One eleven-second render is the base case, and each later run changes one condition: --quiet, a
// shorter length, or standard error sent to a file. The bar may appear in the base case alone; the
// other three must leave standard error empty.
TEST(RenderProgress, ShowsOnATerminalForMoreThanTenSeconds) {
  TempDir dir;
  const ToolRun longRender = RunToolWithTerminal({"-o", "out.wav", "--seconds", "11"}, dir.Path());
  ASSERT_EQ(longRender.exitCode, 0) << longRender.err;
  // Both checks search the text because the capture keeps every state the bar was drawn in, one
  // after another, not just the last.
  EXPECT_NE(longRender.err.find("[########################################] 100%"), std::string::npos)
      << longRender.err;
  // The two spaces matter: "100%" also ends in "0%" but has no spaces before it, so this matches
  // the bar's start and not its end.
  EXPECT_NE(longRender.err.find("  0%"), std::string::npos) << longRender.err;

  const ToolRun quiet = RunToolWithTerminal({"-o", "out.wav", "--quiet", "--seconds", "11"}, dir.Path());
  ASSERT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");

  // 107 blocks, 9.94 s; "--seconds 10" would round up past ten seconds.
  const ToolRun shortRender = RunToolWithTerminal({"-o", "out.wav", "--seconds", "9.9"}, dir.Path());
  ASSERT_EQ(shortRender.exitCode, 0);
  EXPECT_EQ(shortRender.err, "");

  const ToolRun notATerminal = RunTool({"-o", "out.wav", "--seconds", "11"}, dir.Path());
  ASSERT_EQ(notATerminal.exitCode, 0);
  EXPECT_EQ(notATerminal.err, "");
}

// Every setting the command documents is accepted and listed with its values.
TEST(RenderHelp, ListsAndAcceptsEverySettingAndOption) {
  TempDir dir;
  const ToolRun help = RunTool({"--help"}, dir.Path());
  ASSERT_EQ(help.exitCode, 0);
  // RunTool keeps its capture files in a directory of its own, so anything listed here would have
  // been written by the tool.
  EXPECT_TRUE(ListDirectory(dir.Path()).empty());
  for (const char* option : {"-o FILE", "--format", "u8", "s16", "f32", "--start", "panel", "engine",
                             "--frames", "1..65536", "--seed", "--quiet", "--blocks", "--seconds"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const char* settings[] = {"osc1.waveform=pwm",
                            "osc2.waveform=-3",
                            "osc1.level=0.2",
                            "osc2.level=2",
                            "osc1.pan=-1",
                            "osc2.pan=0.5",
                            "osc1.pulse-width=0.1",
                            "osc2.pulse-width=0.9",
                            "osc1.pwm-rate=1",
                            "osc2.pwm-rate=0.41",
                            "osc1.pwm-depth=0.5",
                            "osc2.pwm-depth=0",
                            "frequency=220",
                            "volume=0.5",
                            "detune=-5",
                            "gate=1",
                            "note=64,127",
                            "sample-rate=1000",
                            "lfo.rate=2",
                            "lfo.depth=0.5",
                            "lfo.destination=amplitude",
                            "lfo.waveform=ramp-up",
                            "note-on=57:100",
                            "note-off=57",
                            "bend=16383",
                            "cc=7:90"};
  for (const std::string setting : settings) {
    SCOPED_TRACE(setting);
    // The part before '=' is the name the help must list: "note=64,127" gives "note".
    const std::string name = setting.substr(0, setting.find('='));
    // The spaces on both sides make this a whole-word match: without the trailing one, "note"
    // would also be found in the entry for "note-on".
    EXPECT_NE(help.out.find("  " + name + " "), std::string::npos);
    // The setting is also used for real, in a render of a single block to keep the loop short, so
    // a setting that is listed but refused still fails.
    const ToolRun run = RunTool({"-o", "out.wav", setting, "--blocks", "1"}, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
  EXPECT_NE(help.out.find("1000..192000"), std::string::npos);
  EXPECT_NE(help.out.find("-1000000..1000000"), std::string::npos);
  EXPECT_NE(help.out.find("  volume            X (decimal, -1000000..1000000)"), std::string::npos);
  EXPECT_NE(help.out.find("numbers are limited to -1000000..1000000"), std::string::npos);
}

// The project's version, whatever else is on the line, and nothing is rendered.
TEST(RenderVersion, PrintsTheProjectsVersionAndRendersNothing) {
  TempDir dir;
  // The option is tried alone, in the middle of a render command, and ahead of no-such=1. The
  // other arguments may neither start a render nor turn the run into an error.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--version"}, {"-o", "out.wav", "--version", "frequency=220"}, {"--version", "no-such=1"}}) {
    const ToolRun run = RunTool(args, dir.Path());
    // The lists hold 1, 4 and 2 arguments, so the size printed on failure tells which one it was.
    EXPECT_EQ(run.exitCode, 0) << args.size();
    EXPECT_EQ(run.out, std::string("tinkertone-render ") + TINKERTONE_VERSION + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(ListDirectory(dir.Path()).empty());
  }
}

}  // namespace
