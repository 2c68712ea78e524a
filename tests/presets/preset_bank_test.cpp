// The factory bank: at least 16 presets numbered from 00 without a gap, preset 0 the
// panel's starting sound, no two rendering the same bits; how any bank folder's
// files get their numbers; where the bank is found; Program Change through the
// note rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "presets/preset_bank.h"
#include "tests/presets/bank_folder.h"
#include "tests/support/scratch_files.h"

namespace {

std::vector<float> RenderByHand(const SoundValues& values) {
  CSynthEngine engine;
  engine.SeedRandomForTest(5);
  ApplyPanelStart(engine);
  ApplySoundValues(engine, values);
  engine.SetSampleRate(48000);
  NoteRules rules(engine);
  const unsigned char note[] = {0x90, 57, 100};
  rules.OnMessage(note, 3);
  std::vector<float> out;
  std::vector<float> a(256), b(256);
  for (int block = 0; block < 48000 / 256; ++block) {
    engine.Render(a.data(), b.data(), 256);
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

TEST(PresetBank, HoldsNumberedPresetsFromTheStartingSoundNoTwoAlike) {
  const PresetBank bank = LoadPresetBank(TINKERTONE_BANK_DIR);
  EXPECT_TRUE(bank.problems.empty()) << bank.problems.front();
  ASSERT_GE(bank.sounds.size(), 16u);
  ASSERT_TRUE(bank.sounds[0]);
  EXPECT_EQ(bank.sounds[0]->preset.values, StartingPreset().values)
      << "preset 0 is not the panel's starting sound";
  std::set<std::string> names;
  std::set<std::vector<float>> sounds;
  for (const std::optional<BankSound>& sound : bank.sounds) {
    ASSERT_TRUE(sound) << "a gap in the factory bank";
    SCOPED_TRACE(sound->file);
    EXPECT_TRUE(names.insert(sound->preset.name).second) << "a second " << sound->preset.name;
    EXPECT_TRUE(sounds.insert(RenderByHand(sound->preset.values)).second) << "renders as another preset does";
  }
}

// A file left out, and a word its one line says.
struct LeftOut {
  std::string file;
  std::string says;
};

struct FolderCase {
  const char* what;
  std::vector<BankFile> files;
  size_t end;                         // one past the highest number
  std::map<int, std::string> sounds;  // program number -> the file stem it came from
  std::vector<LeftOut> leftOut;
};

// Numbers come from the names alone: a file that cannot be read, or that vanished
// after the listing, leaves its number empty, and every other sound keeps its own,
// in the bank, and through Program Change; each gap a Program Change asks for is
// noted once.
TEST(PresetBank, EverySoundKeepsItsNumberWhateverElseCannotBeRead) {
  const std::vector<FolderCase> cases = {
      {"numbered",
       {{"00-a"},
        {"01-b"},
        {"02-broken", Holds::kBroken},
        {"03-gone", Holds::kVanished},
        {"05-e"},
        {"07-last", Holds::kBroken}},
       8,
       {{0, "00-a"}, {1, "01-b"}, {5, "05-e"}},
       {{"02-broken", ":1: "}, {"03-gone", "No such file"}, {"07-last", ":1: "}}},
      {"unnumbered: file-name order",
       {{"alpha"}, {"beta", Holds::kBroken}, {"delta"}, {"gamma", Holds::kVanished}, {"zeta"}},
       5,
       {{0, "alpha"}, {2, "delta"}, {4, "zeta"}},
       {{"beta", ":1: "}, {"gamma", "No such file"}}},
      {"mixed: the unnumbered file is left out",
       {{"00-a"}, {"01-broken", Holds::kBroken}, {"02-gone", Holds::kVanished}, {"03-d"}, {"loose"}},
       4,
       {{0, "00-a"}, {3, "03-d"}},
       {{"01-broken", ":1: "}, {"02-gone", "No such file"}, {"loose", "not numbered"}}},
      {"a number twice, and one beyond a Program Change",
       {{"05-a"}, {"05-b"}, {"100-c"}, {"128-high"}},
       101,
       {{5, "05-a"}, {100, "100-c"}},
       {{"05-b", "a second file numbered 5 (05-a.tinkertone is the first)"}, {"128-high", "above 127"}}},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteBankFolder(dir, c.files);
    WriteFileBytes(dir.File("notes.txt"), "not a preset file\n");
    const PresetBank bank = LoadPresetBank(dir.Path());

    EXPECT_EQ(bank.sounds.size(), c.end);
    for (size_t program = 0; program < bank.sounds.size(); ++program) {
      const auto wanted = c.sounds.find(static_cast<int>(program));
      if (wanted == c.sounds.end()) {
        EXPECT_FALSE(bank.sounds[program]) << program << " should be a gap";
        continue;
      }
      ASSERT_TRUE(bank.sounds[program]) << program << " should be " << wanted->second;
      EXPECT_EQ(bank.sounds[program]->preset.name, wanted->second);
      EXPECT_EQ(bank.sounds[program]->file, dir.File(wanted->second + kPresetExtension));
    }
    ASSERT_EQ(bank.problems.size(), c.leftOut.size()) << testing::PrintToString(bank.problems);
    for (const LeftOut& left : c.leftOut) {
      const std::string path = dir.File(left.file + kPresetExtension);
      EXPECT_EQ(std::count_if(bank.problems.begin(), bank.problems.end(),
                              [&](const std::string& line) {
                                return line.starts_with(path) && line.find(left.says) != std::string::npos;
                              }),
                1)
          << path << " with \"" << left.says << "\" in " << testing::PrintToString(bank.problems);
    }

    CSynthEngine engine;
    ApplyPanelStart(engine);
    NoteRules rules(engine);
    const std::vector<std::optional<SoundValues>> programs = ProgramValues(bank);
    rules.SetPrograms(programs);
    std::vector<int> gaps;
    for (int program = 0; program <= static_cast<int>(c.end); ++program) {
      SCOPED_TRACE(program);
      const SoundValues before = CaptureSoundValues(engine);
      const unsigned char change[] = {0xC0, static_cast<unsigned char>(program)};
      for (int twice = 0; twice < 2; ++twice) rules.OnMessage(change, 2);
      const auto wanted = c.sounds.find(program);
      if (wanted != c.sounds.end()) {
        EXPECT_EQ(CaptureSoundValues(engine), SoundOf(wanted->second).values);
        EXPECT_EQ(rules.TakeChanges(), NoteRules::kSoundChanged);
      } else {
        EXPECT_EQ(CaptureSoundValues(engine), before);
        EXPECT_EQ(rules.TakeChanges(), 0u);
        if (program < static_cast<int>(c.end)) gaps.push_back(program);
      }
    }
    std::vector<int> missed;
    for (int program; missed.size() <= c.end && (program = rules.TakeMissedProgram()) >= 0;)
      missed.push_back(program);
    EXPECT_EQ(missed, gaps) << "each gap asked for, once; a number beyond the bank is none";
    const unsigned char again[] = {0xC0, static_cast<unsigned char>(gaps.empty() ? 0 : gaps[0])};
    rules.OnMessage(again, 2);
    EXPECT_EQ(rules.TakeMissedProgram(), -1) << "a gap is noted once";
  }
  const PresetBank none = LoadPresetBank("/nonexistent/folder");
  EXPECT_TRUE(none.sounds.empty());
  ASSERT_EQ(none.problems.size(), 1u);
  EXPECT_NE(none.problems[0].find("/nonexistent/folder"), std::string::npos);
}

TEST(PresetBank, IsTheSourceTreesFromABuildTreeUnlessTheEnvironmentSaysOtherwise) {
  unsetenv("TINKERTONE_PRESET_DIR");
  EXPECT_EQ(PresetBankDirectory(), TINKERTONE_BANK_DIR);
  setenv("TINKERTONE_PRESET_DIR", "/somewhere/else", 1);
  EXPECT_EQ(PresetBankDirectory(), "/somewhere/else");
  unsetenv("TINKERTONE_PRESET_DIR");
}

TEST(PresetBank, ProgramChangeAppliesAPresetAndLeavesTheNote) {
  const PresetBank bank = LoadPresetBank(TINKERTONE_BANK_DIR);
  ASSERT_GE(bank.sounds.size(), 3u);
  const std::vector<std::optional<SoundValues>> programs = ProgramValues(bank);
  CSynthEngine engine;
  ApplyPanelStart(engine);
  NoteRules rules(engine);
  const unsigned char note[] = {0x90, 60, 90};
  rules.OnMessage(note, 3);
  rules.TakeChanges();
  const unsigned char beforeSet[] = {0xC0, 2};
  rules.OnMessage(beforeSet, 2);
  EXPECT_EQ(CaptureSoundValues(engine), StartingPreset().values) << "no programs set: ignored";
  EXPECT_EQ(rules.TakeChanges(), 0u);

  rules.SetPrograms(programs);
  const int frequency = engine.GetFrequency();
  const float volume = engine.GetVolume();
  const unsigned char change[] = {0xC5, 2};  // any channel
  rules.OnMessage(change, 2);
  EXPECT_EQ(CaptureSoundValues(engine), *programs[2]);
  EXPECT_EQ(rules.TakeChanges(), NoteRules::kSoundChanged);
  EXPECT_EQ(engine.GetFrequency(), frequency);
  EXPECT_EQ(engine.GetVolume(), volume);
  EXPECT_EQ(engine.GetGate(), 1);

  const unsigned char beyond[] = {0xC0, 127};
  rules.OnMessage(beyond, 2);
  EXPECT_EQ(CaptureSoundValues(engine), *programs[2]) << "a program the bank does not have changes nothing";
  EXPECT_EQ(rules.TakeChanges(), 0u);
}

}  // namespace
