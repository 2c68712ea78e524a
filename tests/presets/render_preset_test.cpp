// tinkertone-render's --preset and program=N: a preset applies after --start and
// before the items; program=N selects the bank's preset N between blocks, as a
// Program Change does; a file the reader refuses is bad input, and nothing is made.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "presets/preset.h"
#include "presets/preset_bank.h"
#include "tests/presets/bank_folder.h"
#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"

namespace {

// Runs the tinkertone-render tool in a temporary folder and compares the samples it writes, so a
// preset is proved by sounding the same as its values given one by one. Render adds the common
// options, expects a quiet success and returns the wave data; AsSettings turns a preset into the
// matching list of settings. The seed is fixed, so two runs with equal settings can be compared
// bit for bit. Refusals are run with RunTool directly, because they need the exit code and the
// error text.
std::string Bank(const std::string& name) { return std::string(TINKERTONE_BANK_DIR) + "/" + name; }

// Calls with the default name overwrite the same out.wav, which is harmless because the data is
// returned before the next run. A warning on the error stream fails the check even when the exit
// code is 0.
std::string Render(const std::string& items, const TempDir& dir, const std::string& out = "out.wav") {
  std::vector<std::string> args{"--format", "f32", "--frames", "256", "--seed", "5", "-o", out};
  for (const std::string& w : Words(items)) args.push_back(w);
  const ToolRun run = RunTool(args, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return ParseWave(ReadFileBytes(dir.File(out))).data;
}

TEST(RenderPreset, AppliesAfterTheStartAndBeforeTheItemsWhereverItStands) {
  TempDir dir;
  const std::string lead = Bank("01-vibrato-lead.tinkertone");
  // The same values as settings give the same bits.
  const std::string bySettings = Render(
      "osc1.waveform=sawtooth osc1.level=1 osc1.pan=0.3 osc2.waveform=pulse osc2.pan=-0.3 "
      "osc2.pulse-width=0.3 detune=3 lfo.destination=frequency lfo.rate=5.5 lfo.depth=0.06 --blocks 40",
      dir);
  EXPECT_EQ(Render("--preset " + lead + " --blocks 40", dir), bySettings);
  EXPECT_EQ(Render("--blocks 40 --preset " + lead, dir), bySettings) << "an option, not an item";
  // An item still overrides the preset.
  EXPECT_NE(Render("--preset " + lead + " osc1.level=0.2 --blocks 40", dir), bySettings);
  // Without this, the equalities above would also hold if both the preset and the settings were
  // ignored.
  EXPECT_NE(Render("--blocks 40", dir), bySettings);
}

// The preset's values as the renderer's settings, from the writer's lines.
std::string AsSettings(const Preset& preset) {
  std::string items;
  const std::string text = FormatPreset(preset);
  size_t at = text.find('\n', text.find('\n') + 1) + 1;  // after the format and the name
  while (at < text.size()) {
    // Relies on the writer ending its last line with a newline; without one the search would give
    // npos and end + 1 would wrap to 0, starting the text again.
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    // Makes one word of the line: "osc1.level = 0.5" becomes "osc1.level=0.5". The space added in
    // front lets the result follow other items directly.
    line.replace(line.find(" = "), 3, "=");
    items += " " + line;
    at = end + 1;
  }
  return items;
}

TEST(RenderPreset, ProgramSelectsTheBanksPresetBetweenBlocks) {
  TempDir dir;
  const PresetBank bank = LoadPresetBank(TINKERTONE_BANK_DIR);
  ASSERT_GE(bank.sounds.size(), 11u);
  for (const int program : {0, 10}) {
    SCOPED_TRACE(program);
    const std::string byProgram =
        Render("note-on=57:100 --blocks 3 program=" + std::to_string(program) + " --blocks 3", dir);
    const std::string bySettings =
        Render("note-on=57:100 --blocks 3" + AsSettings(bank.sounds[program]->preset) + " --blocks 3", dir);
    EXPECT_EQ(byProgram, bySettings);
    // --preset is the same sound from the start.
    EXPECT_EQ(Render("--preset " + bank.sounds[program]->file + " note-on=57:100 --blocks 3", dir),
              Render(AsSettings(bank.sounds[program]->preset) + " note-on=57:100 --blocks 3", dir));
  }
  EXPECT_NE(Render("program=3 --blocks 3", dir), Render("program=4 --blocks 3", dir));
  const ToolRun beyond = RunTool({"-o", "x.wav", "program=100"}, dir.Path());
  EXPECT_EQ(beyond.exitCode, 2);
  EXPECT_NE(
      beyond.err.find("program=100: the bank in " + std::string(TINKERTONE_BANK_DIR) + " has no preset 100"),
      std::string::npos)
      << beyond.err;
  EXPECT_TRUE(ListDirectory(dir.Path()).size() == 1) << "only out.wav";
}

// A bank with gaps: a file the reader refuses (05), one that vanished (06), a number
// no file has (07). The sounds around them keep their numbers; a gap, or a number
// beyond the bank, is bad input naming it, with the files that cannot be read warned of.
TEST(RenderPreset, ProgramKeepsTheFilesNumbersAroundAGap) {
  TempDir bankDir;
  WriteBankFolder(
      bankDir, {{"04-before"}, {"05-broken", Holds::kBroken}, {"06-gone", Holds::kVanished}, {"08-after"}});
  setenv("TINKERTONE_PRESET_DIR", bankDir.Path().c_str(), 1);
  TempDir dir;
  const auto renderWarned = [&](const std::string& items) {
    std::vector<std::string> args{"--format", "f32", "--frames", "256", "--seed", "5", "-o", "out.wav"};
    for (const std::string& w : Words(items)) args.push_back(w);
    const ToolRun run = RunTool(args, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("warning: " + bankDir.File("05-broken.tinkertone:1: ")), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("warning: " + bankDir.File("06-gone.tinkertone: ")), std::string::npos) << run.err;
    return ParseWave(ReadFileBytes(dir.File("out.wav"))).data;
  };
  for (const char* stem : {"04-before", "08-after"}) {
    SCOPED_TRACE(stem);
    const std::string program = "program=" + std::to_string(std::stoi(stem));
    EXPECT_EQ(renderWarned("note-on=57:100 " + program + " --blocks 3"),
              Render("note-on=57:100" + AsSettings(SoundOf(stem)) + " --blocks 3", dir));
  }
  EXPECT_NE(renderWarned("note-on=57:100 program=4 --blocks 3"),
            renderWarned("note-on=57:100 program=8 --blocks 3"))
      << "the two sounds must differ for the test to tell them apart";
  for (const int missing : {5, 6, 7, 9}) {
    SCOPED_TRACE(missing);
    const std::string item = "program=" + std::to_string(missing);
    const ToolRun run = RunTool({"-o", "gap.wav", "note-on=57:100", item}, dir.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(
        run.err.find(item + ": the bank in " + bankDir.Path() + " has no preset " + std::to_string(missing)),
        std::string::npos)
        << run.err;
  }
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.wav"}) << "nothing made for a gap";
  unsetenv("TINKERTONE_PRESET_DIR");
}

TEST(RenderPreset, ARefusedFileIsBadInputAndAnUnknownKeyAWarning) {
  TempDir dir;
  WriteFileBytes(dir.File("bad.tinkertone"), "tinkertone-preset 1\nosc1.level = 2\n");
  const ToolRun bad = RunTool({"-o", "x.wav", "--preset", "bad.tinkertone"}, dir.Path());
  EXPECT_EQ(bad.exitCode, 2);
  // The path appears as it was given on the command line, not as a full path.
  EXPECT_EQ(bad.err, "tinkertone-render: bad.tinkertone:2: osc1.level: \"2\" is outside 0..1\n");
  const ToolRun fifo = RunTool({"-o", "x.wav", "--preset", "/dev/zero"}, dir.Path());
  EXPECT_EQ(fifo.exitCode, 2);
  EXPECT_EQ(fifo.err, "tinkertone-render: /dev/zero: not a regular file\n");
  const ToolRun twice = RunTool({"-o", "x.wav", "--preset", "a", "--preset", "b"}, dir.Path());
  EXPECT_EQ(twice.exitCode, 2);
  // Checked after all three refusals, so none of them may have created x.wav.
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"bad.tinkertone"}) << "nothing was made";

  WriteFileBytes(dir.File("newer.tinkertone"), "tinkertone-preset 1\nosc3.level = 1\n");
  const ToolRun newer = RunTool({"-o", "x.wav", "--blocks", "1", "--preset", "newer.tinkertone"}, dir.Path());
  // An unknown key does not stop the render: the exit code is 0 and the warning is the only text
  // on the error stream.
  EXPECT_EQ(newer.exitCode, 0);
  EXPECT_EQ(newer.err,
            "tinkertone-render: warning: newer.tinkertone:2: unknown key \"osc3.level\" skipped\n");
}

}  // namespace
