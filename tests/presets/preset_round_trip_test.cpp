// Every preset the program writes, it reads back: hostile names, given as a name
// or taken from a file's stem, come back in one clean form, and so do values that
// only just fit their rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "presets/preset.h"
#include "tests/presets/preset_round_trip.h"
#include "tests/support/scratch_files.h"

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct NameCase {
  const char* label;
  std::string name;
  std::string kept;  // "" : the file's stem is the name (nothing is left of it)
};

std::vector<NameCase> NameCases() {
  return {
      {"Latin-1", "caf\xe9", "caf" + kReplacement},
      {"UTF-8 kept", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9",
       "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9"},
      {"a tab", "tab\there", "tab here"},
      {"line breaks", "new\nline\r", "newline"},
      {"an escape sequence", "\x1b[31mred", "[31mred"},
      {"a C1 control",
       "clear\xc2\x9b"
       "2J",
       "clear2J"},
      {"DEL", "de\x7fl", "del"},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "bom",
       "\xEF\xBB\xBF"
       "bom"},
      {"an overlong slash",
       "a\xc0\xaf"
       "b",
       "a" + kReplacement + kReplacement + "b"},
      {"a surrogate", "\xed\xa0\x80", kReplacement + kReplacement + kReplacement},
      {"a cut sequence", "end\xe2\x82", "end" + kReplacement + kReplacement},
      {"outer blanks", " \t blanks \t ", "blanks"},
      {"only controls", "\x01\x02\x03", ""},
      {"a hash", "#1 hit", "#1 hit"},
      {"long", std::string(5000, 'x'), std::string(kMaxPresetNameBytes, 'x')},
      {"long, cut at a character",
       [] {
         std::string s;
         for (int i = 0; i < 600; ++i) s += "\xe2\x82\xac";
         return s;
       }(),
       [] {
         std::string s;
         for (size_t i = 0; i < kMaxPresetNameBytes / 3; ++i) s += "\xe2\x82\xac";
         return s;
       }()},
      {"long Latin-1", std::string(240, '\xe9'),
       [] {
         std::string s;
         for (int i = 0; i < 240; ++i) s += kReplacement;
         return s;
       }()},
  };
}

TEST(PresetRoundTrip, AHostileNameIsWrittenInTheFormTheReaderGivesBack) {
  for (const NameCase& c : NameCases()) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = dir.File("sound.tinkertone");
    Preset preset = StartingPreset();
    preset.name = c.name;
    EXPECT_EQ(WriteThenReadProblem(path, preset), "");
    const PresetRead read = ReadPresetFile(path);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.preset.name, c.kept.empty() ? "sound" : c.kept);
  }
}

TEST(PresetRoundTrip, AFileWithoutANameIsNamedByItsCleanStemAndSavesReadably) {
  for (const NameCase& c : NameCases()) {
    // A file name holds no slash and at most 255 bytes.
    if (c.name.find('/') != std::string::npos || c.name.size() + 11 > 255) continue;
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = dir.File(c.name + kPresetExtension);
    WriteFileBytes(path, std::string(kPresetFormatLine) + "\nosc1.level = 0.25\n");
    const PresetRead read = ReadPresetFile(path);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.preset.name, c.kept);
    EXPECT_EQ(PresetNameOfFile(path), c.kept);
    // Saved over itself, as the panel's Save does.
    EXPECT_EQ(WriteThenReadProblem(path, read.preset), "");
  }
}

TEST(PresetRoundTrip, ValuesAtTheEdgesOfAFloatReadBackExactly) {
  const float denormal = std::numeric_limits<float>::denorm_min();
  const struct {
    const char* key;
    float value;
  } cases[] = {
      {"osc1.level", denormal},
      {"osc1.level", std::nextafter(1.0f, 0.0f)},
      {"osc1.pan", -0.0f},
      {"osc1.pan", -denormal},
      {"lfo.rate", std::nextafter(20.0f, 0.0f)},
      {"lfo.depth", std::numeric_limits<float>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    TempDir dir;
    Preset preset = StartingPreset();
    preset.values[static_cast<size_t>(FindSoundParameter(c.key) - SoundParameters().data())] = c.value;
    EXPECT_EQ(WriteThenReadProblem(dir.File("edge.tinkertone"), preset), "");
  }
}

TEST(PresetRoundTrip, AByteOrderMarkIsSkippedAndADecimalTooSmallForAFloatIsZero) {
  const size_t level = static_cast<size_t>(FindSoundParameter("osc1.level") - SoundParameters().data());
  const struct {
    std::string text;
    float level;
  } cases[] = {
      {"\xEF\xBB\xBF" + std::string(kPresetFormatLine) + "\nosc1.level = 0.25\n", 0.25f},
      {std::string(kPresetFormatLine) + "\nosc1.level = 1e-50\n", 0.0f},
      {std::string(kPresetFormatLine) + "\nosc1.level = 1E-99999999999999999999\n", 0.0f},
      {std::string(kPresetFormatLine) + "\nosc1.level = -1e-50\n", 0.0f},
      {std::string(kPresetFormatLine) + "\nosc1.level = 0." + std::string(60, '0') + "1\n", 0.0f},
      {std::string(kPresetFormatLine) + "\nosc1.level = 1e-45\n", std::numeric_limits<float>::denorm_min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const PresetRead read = ParsePreset(c.text, "edge.tinkertone");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.preset.values[level], c.level);
  }
  // Too large stays outside the range, however it is written; a mark later on is no mark.
  const struct {
    std::string text;
    const char* reason;
  } refused[] = {
      {std::string(kPresetFormatLine) + "\nosc1.level = 1e50\n", "\"1e50\" is outside 0..1"},
      {std::string(kPresetFormatLine) + "\nosc1.level = 100000" + std::string(40, '0') + "e-5\n",
       "is outside 0..1"},
      {std::string(kPresetFormatLine) + "\nosc1.level = 1e+99999999999999999999\n", "is outside 0..1"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" + std::string(kPresetFormatLine) + "\n", "not a Tinkertone preset"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    const PresetRead read = ParsePreset(c.text, "edge.tinkertone");
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
  }
}

// The line a written preset gives `key`, or "" without one.
std::string WrittenValue(const std::string& bytes, const std::string& key) {
  const size_t at = bytes.find("\n" + key + " = ");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 4;
  return bytes.substr(from, bytes.find('\n', from) - from);
}

// A hand-written preset's tuning paths, read, saved into its own folder and into
// another: relative where the file lies under the new preset's folder, absolute
// otherwise, and always naming the same files.
TEST(PresetRoundTrip, TuningPathsAreWrittenRelativeUnderThePresetsFolderAndAbsoluteElsewhere) {
  TempDir home, other;
  const std::string preset = home.File("tuned" + std::string(kPresetExtension));
  WriteFileBytes(preset, std::string(kPresetFormatLine) +
                             "\ntuning.scale = tunings/../tunings/nineteen.scl  # a comment\n"
                             "tuning.keyboard = " +
                             other.File("white.kbm") + "\n");
  const PresetRead read = ReadPresetFile(preset);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.preset.scalePath, home.File("tunings/../tunings/nineteen.scl"));
  EXPECT_EQ(read.preset.keyboardPath, other.File("white.kbm"));
  struct Case {
    std::string at;
    std::string scale, keyboard;  // as written
  };
  const Case cases[] = {
      {preset, "tunings/nineteen.scl", other.File("white.kbm")},
      {other.File("moved" + std::string(kPresetExtension)), home.File("tunings/nineteen.scl"), "white.kbm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(WriteThenReadProblem(c.at, read.preset), "");
    const std::string bytes = ReadFileBytes(c.at);
    EXPECT_EQ(WrittenValue(bytes, kScaleKey), c.scale);
    EXPECT_EQ(WrittenValue(bytes, kKeyboardKey), c.keyboard);
  }
  // Without tuning files a preset is written as it always was.
  Preset plain = read.preset;
  plain.scalePath.clear();
  plain.keyboardPath.clear();
  EXPECT_EQ(FormatPreset(plain).find(std::string("\n") + kScaleKey), std::string::npos);
  EXPECT_EQ(FormatPreset(plain).find(std::string("\n") + kKeyboardKey), std::string::npos);
}

TEST(PresetRoundTrip, ATuningPathThatWouldNotReadBackIsRefusedAndNothingWritten) {
  for (const std::string name : {"a#b.scl", " lead.scl", "trail.scl ", "tab\there.scl", "line\nbreak.scl",
                                 "caf\xe9.scl", "esc\x1b.scl"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    Preset preset = StartingPreset();
    preset.keyboardPath = dir.File(name);
    std::string error;
    EXPECT_EQ(WritePresetFile(dir.File("p.tinkertone"), preset, &error), 0);
    EXPECT_NE(error.find("tuning file"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(dir.File("p.tinkertone")), "");
  }
}

}  // namespace
