// tinkertone-render's --preset and program=N: a preset applies after --start and
// before the items; program=N selects the bank's preset N between blocks, as a
// Program Change does; a file the reader refuses is bad input, and nothing is made.
#include <gtest/gtest.h>

#include "presets/preset.h"
#include "presets/preset_bank.h"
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
  // Program 10 is used below, so the bank needs at least 11 presets.
  ASSERT_GE(bank.presets.size(), 11u);
  for (const int program : {0, 10}) {
    SCOPED_TRACE(program);
    // The note starts before the change and is held through it, so the last three blocks also show
    // that the switch treats a sounding note as the settings do.
    const std::string byProgram =
        Render("note-on=57:100 --blocks 3 program=" + std::to_string(program) + " --blocks 3", dir);
    const std::string bySettings =
        Render("note-on=57:100 --blocks 3" + AsSettings(bank.presets[program]) + " --blocks 3", dir);
    EXPECT_EQ(byProgram, bySettings);
    // --preset is the same sound from the start.
    EXPECT_EQ(Render("--preset " + bank.files[program] + " note-on=57:100 --blocks 3", dir),
              Render(AsSettings(bank.presets[program]) + " note-on=57:100 --blocks 3", dir));
  }
  // Two programs must differ, or a tool that ignored program=N could pass for program 0.
  EXPECT_NE(Render("program=3 --blocks 3", dir), Render("program=4 --blocks 3", dir));
  const ToolRun beyond = RunTool({"-o", "x.wav", "program=100"}, dir.Path());
  EXPECT_EQ(beyond.exitCode, 2);
  EXPECT_NE(beyond.err.find("program=100: the bank in " + std::string(TINKERTONE_BANK_DIR) + " has "),
            std::string::npos)
      << beyond.err;
  // The successful runs all wrote out.wav, so a single entry means the refused run left no x.wav.
  EXPECT_TRUE(ListDirectory(dir.Path()).size() == 1) << "only out.wav";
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
