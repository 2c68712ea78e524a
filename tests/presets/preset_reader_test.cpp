// The reader against hostile files: each is refused with one message naming the
// file, the line and the reason, and gives no preset; special files never hang.
// What it accepts: comments, blank lines, CRLF, a missing key (the starting
// value), an unknown key (skipped with a warning).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "presets/preset.h"
#include "tests/support/scratch_files.h"

namespace {

std::string Valid() { return FormatPreset(StartingPreset()); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

struct Hostile {
  const char* name;
  std::string text;
  int line;  // 0: the whole file
  const char* reason;
};

TEST(PresetReader, RefusesHostileTextNamingTheFileTheLineAndTheReason) {
  const std::string valid = Valid();
  const int lineAfter = static_cast<int>(std::count(valid.begin(), valid.end(), '\n')) + 1;
  const Hostile cases[] = {
      {"empty", "", 1, "not a Tinkertone preset"},
      {"another format", "[Preset]\nname = x\n", 1, "not a Tinkertone preset"},
      {"a newer version", Replace(Valid(), "tinkertone-preset 1", "tinkertone-preset 2"), 1,
       "format tinkertone-preset 2, but this program reads tinkertone-preset 1"},
      {"above the range", Replace(Valid(), "osc1.level = 0.5", "osc1.level = 1.5"), 4,
       "osc1.level: \"1.5\" is outside 0..1"},
      {"below the range", Replace(Valid(), "detune = 2", "detune = -526"), 15,
       "detune: \"-526\" is outside -525..525"},
      {"far beyond a float", Replace(Valid(), "lfo.rate = 0", "lfo.rate = 1e99"), 18,
       "lfo.rate: \"1e99\" is outside 0..20"},
      {"not a number", Replace(Valid(), "osc1.pan = 1", "osc1.pan = left"), 5,
       "osc1.pan: \"left\" is not a decimal number"},
      {"a NaN", Replace(Valid(), "osc1.pan = 1", "osc1.pan = nan"), 5, "\"nan\" is not a decimal number"},
      {"an infinity", Replace(Valid(), "lfo.rate = 0", "lfo.rate = inf"), 18, "is not a decimal number"},
      {"trailing text", Replace(Valid(), "osc2.pan = -1", "osc2.pan = -1 0"), 11,
       "\"-1 0\" is not a decimal number"},
      {"an empty value", Replace(Valid(), "osc2.pan = -1", "osc2.pan ="), 11, "\"\" is not a decimal number"},
      {"a fraction of a Hz", Replace(Valid(), "detune = 2", "detune = 2.5"), 15, "is not a whole number"},
      {"a code as a number", Replace(Valid(), "osc1.waveform = pwm", "osc1.waveform = 4"), 3,
       "\"4\" is not one of sine, sawtooth, triangle, pulse, pwm or noise"},
      {"an unknown word", Replace(Valid(), "lfo.waveform = sine", "lfo.waveform = saw"), 16,
       "is not one of sine, square, ramp-up, ramp-down or sample-hold"},
      {"no equals sign", Replace(Valid(), "osc1.level = 0.5", "osc1.level 0.5"), 4, "expected KEY = VALUE"},
      {"a key twice", Valid() + "osc1.level = 0.7\n", lineAfter, "osc1.level given twice (first on line 4)"},
      {"two names", Valid() + "name = Other\n", lineAfter, "a second name"},
      {"not UTF-8",
       Replace(Valid(), "name = Start",
               "name = St\xff"
               "art"),
       2, "not UTF-8 text"},
      {"an overlong encoding", Replace(Valid(), "name = Start", "name = \xc0\xaf"), 2, "not UTF-8 text"},
      {"a NUL byte", Replace(Valid(), "osc1.level = 0.5", std::string("osc1.level = 0.5\0", 17)), 4,
       "a control character"},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("hostile.tinkertone");
    WriteFileBytes(path, c.text);
    const PresetRead read = ReadPresetFile(path);
    EXPECT_FALSE(read.ok);
    const std::string where = path + ":" + std::to_string(c.line) + ": ";
    EXPECT_EQ(read.error.rfind(where, 0), 0u) << read.error;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << "one line";
  }
}

// Every row, the voice pool's included: what a setter would have to clamp, or no
// number at all, refuses the whole file.
TEST(PresetReader, EveryKeyRefusesNaNInfinityAndValuesOutsideItsRange) {
  const std::string valid = Valid();
  for (const SoundParameter& row : SoundParameters()) {
    SCOPED_TRACE(row.key);
    const std::string start = std::string("\n") + row.key + " = ";
    const size_t at = valid.find(start);
    ASSERT_NE(at, std::string::npos);
    const size_t end = valid.find('\n', at + 1);
    const int line =
        static_cast<int>(std::count(valid.begin(), valid.begin() + static_cast<long>(at), '\n')) + 2;
    const double span = row.maximum - row.minimum;
    char below[32], above[32];
    std::snprintf(below, sizeof below, "%.9g", row.minimum - span);
    std::snprintf(above, sizeof above, "%.9g", row.maximum + span);
    for (const char* value :
         {"nan", "inf", "-inf", static_cast<const char*>(below), static_cast<const char*>(above)}) {
      const std::string text = valid.substr(0, at) + start + value + valid.substr(end);
      const PresetRead read = ParsePreset(text, "f.tinkertone");
      EXPECT_FALSE(read.ok) << value;
      EXPECT_EQ(read.error.rfind("f.tinkertone:" + std::to_string(line) + ": " + row.key + ": ", 0), 0u)
          << read.error;
    }
  }
}

TEST(PresetReader, RefusesWhatIsNotARegularFileWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.File("fifo.tinkertone");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A writer holding the FIFO open must not make the reader wait for data either.
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string big = dir.File("big.tinkertone");
  WriteFileBytes(big, Valid() + std::string(kMaxPresetFileBytes, '#'));
  const std::string justFits = dir.File("fits.tinkertone");
  const std::string valid = Valid();
  WriteFileBytes(justFits, valid + "#" + std::string(kMaxPresetFileBytes - valid.size() - 2, ' ') + "\n");
  ASSERT_EQ(symlink(fifo.c_str(), dir.File("to-fifo.tinkertone").c_str()), 0);
  ASSERT_EQ(symlink(justFits.c_str(), dir.File("to-file.tinkertone").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("nothing").c_str(), dir.File("dangling.tinkertone").c_str()), 0);
  const struct {
    std::string path;
    const char* reason;  // nullptr: accepted
  } cases[] = {
      {fifo, "not a regular file"},
      {dir.File("to-fifo.tinkertone"), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {dir.Path(), "a folder, not a preset file"},
      {big, "larger than 64 KiB"},
      {dir.File("dangling.tinkertone"), "No such file or directory"},
      {dir.File("missing.tinkertone"), "No such file or directory"},
      {justFits, nullptr},
      {dir.File("to-file.tinkertone"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const PresetRead read = ReadPresetFile(c.path);
    if (!c.reason) {
      EXPECT_TRUE(read.ok) << read.error;
      continue;
    }
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, c.path + ": " + c.reason);
  }
  close(writer);
}

TEST(PresetReader, KeepsStartingValuesForMissingKeysAndSkipsUnknownOnes) {
  const std::string text =
      "# a sound from a newer program\r\n"  // the first line must still be the format's
      "tinkertone-preset 1\n";
  EXPECT_FALSE(ParsePreset(text, "f").ok) << "the format line comes first";

  const std::string newer =
      "tinkertone-preset 1\r\n"
      "\n"
      "   # comments and blank lines are ignored\n"
      "name = Brass # and Reed\n"
      "osc1.waveform = sawtooth   # the name kept its hash, the value did not\n"
      "  osc2.level=0.25\n"
      "osc3.waveform = sine\n"
      "lfo.rate = 7.5\r\n";
  const PresetRead read = ParsePreset(newer, "dir/newer.tinkertone");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.preset.name, "Brass # and Reed");
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_EQ(read.warnings[0], "dir/newer.tinkertone:7: unknown key \"osc3.waveform\" skipped");
  SoundValues expected = StartingPreset().values;
  expected[static_cast<size_t>(FindSoundParameter("osc1.waveform") - SoundParameters().data())] = 1;
  expected[static_cast<size_t>(FindSoundParameter("osc2.level") - SoundParameters().data())] = 0.25f;
  expected[static_cast<size_t>(FindSoundParameter("lfo.rate") - SoundParameters().data())] = 7.5f;
  EXPECT_EQ(read.preset.values, expected);

  // No name line: the file's name without its extension.
  const PresetRead unnamed = ParsePreset("tinkertone-preset 1\n", "/a/b/Bell Pad.tinkertone");
  ASSERT_TRUE(unnamed.ok) << unnamed.error;
  EXPECT_EQ(unnamed.preset.name, "Bell Pad");
  EXPECT_EQ(unnamed.preset.values, StartingPreset().values);
}

}  // namespace
