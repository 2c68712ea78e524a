// The factory bank: at least 16 presets in file-name order, numbered from 00 with
// preset 0 the panel's starting sound, no two rendering the same bits; where the
// bank is found; Program Change through the note rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <vector>

#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "presets/preset_bank.h"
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
  ASSERT_GE(bank.presets.size(), 16u);
  EXPECT_EQ(bank.presets[0].values, StartingPreset().values) << "preset 0 is not the panel's starting sound";
  std::set<std::string> names;
  std::set<std::vector<float>> sounds;
  for (size_t i = 0; i < bank.presets.size(); ++i) {
    SCOPED_TRACE(bank.files[i]);
    const std::string number = (i < 10 ? "0" : "") + std::to_string(i) + "-";
    EXPECT_EQ(bank.files[i].substr(bank.files[i].rfind('/') + 1, 3), number) << "the number is not its place";
    EXPECT_TRUE(names.insert(bank.presets[i].name).second) << "a second " << bank.presets[i].name;
    EXPECT_TRUE(sounds.insert(RenderByHand(bank.presets[i].values)).second)
        << "renders as another preset does";
  }
}

TEST(PresetBank, LeavesOutWhatItCannotReadAndSaysSo) {
  TempDir dir;
  WriteFileBytes(dir.File("00-a.tinkertone"), FormatPreset({"A", StartingPreset().values}));
  WriteFileBytes(dir.File("01-b.tinkertone"), "not a preset\n");
  WriteFileBytes(dir.File("02-c.tinkertone"), FormatPreset({"C", StartingPreset().values}));
  WriteFileBytes(dir.File("notes.txt"), "ignored\n");
  const PresetBank bank = LoadPresetBank(dir.Path());
  ASSERT_EQ(bank.presets.size(), 2u);
  EXPECT_EQ(bank.presets[0].name, "A");
  EXPECT_EQ(bank.presets[1].name, "C");
  ASSERT_EQ(bank.problems.size(), 1u);
  EXPECT_EQ(bank.problems[0].rfind(dir.File("01-b.tinkertone") + ":1: ", 0), 0u) << bank.problems[0];
  const PresetBank none = LoadPresetBank(dir.File("missing"));
  EXPECT_TRUE(none.presets.empty());
  ASSERT_EQ(none.problems.size(), 1u);
  EXPECT_NE(none.problems[0].find(dir.File("missing")), std::string::npos);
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
  ASSERT_GE(bank.presets.size(), 3u);
  std::vector<SoundValues> programs;
  for (const Preset& p : bank.presets) programs.push_back(p.values);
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
  EXPECT_EQ(CaptureSoundValues(engine), programs[2]);
  EXPECT_EQ(rules.TakeChanges(), NoteRules::kSoundChanged);
  EXPECT_EQ(engine.GetFrequency(), frequency);
  EXPECT_EQ(engine.GetVolume(), volume);
  EXPECT_EQ(engine.GetGate(), 1);

  const unsigned char beyond[] = {0xC0, 127};
  rules.OnMessage(beyond, 2);
  EXPECT_EQ(CaptureSoundValues(engine), programs[2]) << "a program the bank does not have changes nothing";
  EXPECT_EQ(rules.TakeChanges(), 0u);
}

}  // namespace
