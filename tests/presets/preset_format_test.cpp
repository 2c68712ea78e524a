// The writer's form: the bank's files are stored in it, so reading and writing
// one gives the same bytes; floats in their shortest round-trip form; a failed
// write leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "presets/preset.h"
#include "presets/preset_bank.h"
#include "tests/support/scratch_files.h"

namespace {

int Index(const char* key) { return static_cast<int>(FindSoundParameter(key) - SoundParameters().data()); }

// The line of `key` in a written preset, or "".
std::string LineOf(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key + " = ");
  if (at == std::string::npos) return "";
  return text.substr(at + 1, text.find('\n', at + 1) - at);
}

// A bank file older than some rows leaves them out; written again, it gains them at
// the end, each at the starting value its missing key read as, and keeps every byte before.
TEST(PresetFormat, EveryBankFileReadAndWrittenGivesTheSameBytes) {
  const std::vector<std::string> names = ListDirectory(TINKERTONE_BANK_DIR);
  const std::string starting = FormatPreset(StartingPreset());
  int checked = 0;
  for (const std::string& name : names) {
    const std::string path = std::string(TINKERTONE_BANK_DIR) + "/" + name;
    SCOPED_TRACE(path);
    const PresetRead read = ReadPresetFile(path);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.warnings.empty());
    const std::string file = ReadFileBytes(path);
    std::string later;
    for (const SoundParameter& row : SoundParameters()) {
      if (LineOf(file, row.key).empty()) later += LineOf(starting, row.key);
    }
    EXPECT_EQ(FormatPreset(read.preset), file + later);
    ++checked;
  }
  EXPECT_GE(checked, 16);
}

TEST(PresetFormat, WritesEveryKeyInTableOrderWithShortestFloats) {
  Preset preset = StartingPreset();
  preset.name = "  Tab\there\n and there\x1b  ";
  preset.values[Index("osc1.level")] = 0.1f;
  preset.values[Index("lfo.rate")] = std::nextafter(20.0f, 0.0f);
  preset.values[Index("detune")] = -525;
  preset.values[Index("lfo.waveform")] = 4;
  const std::string text = FormatPreset(preset);
  std::string expected = "tinkertone-preset 1\nname = Tab here and there\n";
  const char* values[] = {"pwm",  "0.1",       "1",   "0.5", "0.03",  "0.95", "pwm",
                          "0.5",  "-1",        "0.5", "0.4", "0.95",  "-525", "sample-hold",
                          "none", "19.999998", "0",   "16",  "0.005", "0.3",  "0.8",
                          "0.3",  "1",         "0",   "440", "off",   "off",  "classic"};
  for (int i = 0; i < kSoundParameterCount; ++i)
    expected += std::string(SoundParameters()[i].key) + " = " + values[i] + "\n";
  EXPECT_EQ(text, expected);
  // And the text reads back to the same floats, bit for bit.
  const PresetRead read = ParsePreset(text, "x.tinkertone");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.preset.values, preset.values);
  EXPECT_EQ(read.preset.name, "Tab here and there");
}

TEST(PresetFormat, WriteReplacesTheFileWholeAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.File("mine.tinkertone");
  WriteFileBytes(path, "old\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  Preset preset = StartingPreset();
  preset.name = "Mine";
  std::string error;
  ASSERT_EQ(WritePresetFile(path, preset, &error), 1) << error;
  EXPECT_EQ(ReadFileBytes(path), FormatPreset(preset));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"mine.tinkertone"})
      << "a temporary file is left";

  // A value a preset cannot hold, or a target that is not a file: refused, the old file as it was.
  const std::string before = ReadFileBytes(path);
  Preset bad = preset;
  bad.values[Index("osc2.waveform")] = 9;
  EXPECT_EQ(WritePresetFile(path, bad, &error), 0);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("osc2.waveform"), std::string::npos) << error;
  bad = preset;
  bad.values[Index("osc1.level")] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(WritePresetFile(path, bad, &error), 0);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(WritePresetFile(dir.Path(), preset, &error), 0);
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_EQ(WritePresetFile(dir.File("missing/x.tinkertone"), preset, &error), 0);
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"mine.tinkertone"});
}

TEST(PresetFormat, WriteOverAHardLinkedFileKeepsEveryNameOnTheNewPreset) {
  TempDir dir;
  const std::string path = dir.File("mine.tinkertone");
  const std::string other = dir.File("also mine.tinkertone");
  WriteFileBytes(path,
                 "an older and longer preset than the new one will be, " + std::string(2000, '#') + "\n");
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  Preset preset = StartingPreset();
  preset.name = "Linked";
  std::string error;
  ASSERT_EQ(WritePresetFile(path, preset, &error), 1) << error;
  EXPECT_EQ(ReadFileBytes(path), FormatPreset(preset));
  EXPECT_EQ(ReadFileBytes(other), FormatPreset(preset));
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"also mine.tinkertone", "mine.tinkertone"}))
      << "a temporary file is left";
}

}  // namespace
