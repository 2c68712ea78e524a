// The factory bank in every front end: for each preset, the renderer with --preset,
// the plugin with the preset's LV2 description loaded by lilv as a host loads it,
// and an engine set by hand to the preset's values give the same bits, for one
// note and for a chord with the sustain pedal. Hosts list every bank preset under
// its name and URI.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <map>
#include <optional>

#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "midi/note_rules.h"
#include "plugin/plugin_uri.h"
#include "presets/preset_bank.h"
#include "tests/plugin/lilv_host.h"
#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"

namespace {

// Plays one note with each bank preset by three routes, the command-line renderer, the plugin
// under lilv and a bare engine, and compares the results as raw bytes. The routes can only agree
// if they share the rate, the block size, the random seed, the note and the output level, so a
// change to one of these has to be made in all three. Two further tests check that Program Change
// leaves the plugin's sound alone and that lilv lists the bank's presets by URI and name.
constexpr int kRate = 48000;
constexpr int kBlock = 256;
constexpr int kBlocks = 16;
// Note on, channel 1, key 57, velocity 100: the same note as the renderer's note-on=57:100.
const std::vector<unsigned char> kNote = {0x90, 57, 100};

// What is played, each message at the start of its block, and the renderer's items for it.
struct Played {
  const char* what;
  std::vector<TimedMidi> events;
  const char* items;
};

const Played kPlays[] = {
    {"one note", {{0, kNote}}, "note-on=57:100 --blocks 16"},
    {"a chord with the pedal",
     {{0, {0x90, 60, 100}},
      {0, {0x90, 64, 90}},
      {0, {0x90, 67, 80}},
      {3 * kBlock, {0xB0, 64, 127}},
      {4 * kBlock, {0x80, 60, 0}},
      {4 * kBlock, {0x80, 64, 0}},
      {4 * kBlock, {0x80, 67, 0}},
      {8 * kBlock, {0x90, 72, 127}},
      {10 * kBlock, {0xB0, 64, 0}},
      {12 * kBlock, {0x80, 72, 0}}},
     "note-on=60:100 note-on=64:90 note-on=67:80 --blocks 3 cc=64:127 --blocks 1 note-off=60 note-off=64 "
     "note-off=67 --blocks 4 note-on=72:127 --blocks 2 cc=64:0 --blocks 2 note-off=72 --blocks 4"},
};

// The path must end in kPresetExtension, as its length is cut off unchecked. A path without a
// slash works too, because npos + 1 wraps to 0.
std::string Stem(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.substr(0, name.size() - std::strlen(kPresetExtension));
}

std::string UriOf(const std::string& path) { return std::string(kPluginUri) + "#preset-" + Stem(path); }

// Interleaved, as the renderer's f32 file holds them.
std::string Interleaved(const std::vector<float>& a, const std::vector<float>& b) {
  // b must be at least as long as a. Comparing bytes is stricter than comparing floats: 0.0 and
  // -0.0 count as different.
  std::string bytes;
  for (size_t i = 0; i < a.size(); ++i) {
    bytes.append(reinterpret_cast<const char*>(&a[i]), sizeof(float));
    bytes.append(reinterpret_cast<const char*>(&b[i]), sizeof(float));
  }
  return bytes;
}

std::string ByHand(const SoundValues& values, const std::vector<TimedMidi>& events) {
  CSynthEngine engine;
  engine.SeedRandomForTest(5);
  ApplyPanelStart(engine);
  ApplySoundValues(engine, values);
  engine.SetSampleRate(kRate);
  engine.SetVolume(0);
  NoteRules rules(engine);
  std::vector<float> a, b, blockA(kBlock), blockB(kBlock);
  for (int i = 0; i < kBlocks; ++i) {
    for (const TimedMidi& e : events) {
      if (e.frame == int64_t{i} * kBlock) rules.OnMessage(e.bytes.data(), static_cast<int>(e.bytes.size()));
    }
    engine.Render(blockA.data(), blockB.data(), kBlock);
    a.insert(a.end(), blockA.begin(), blockA.end());
    b.insert(b.end(), blockB.begin(), blockB.end());
  }
  return Interleaved(a, b);
}

class BankInEveryFrontEnd : public testing::Test {
 protected:
  // The same seed as the renderer's --seed and ByHand's 5. It is in place before the test body
  // creates any plugin instance.
  void SetUp() override { setenv("TINKERTONE_LV2_TEST_SEED", "5", 1); }
  void TearDown() override { unsetenv("TINKERTONE_LV2_TEST_SEED"); }
};

TEST_F(BankInEveryFrontEnd, RendererPluginAndEngineByHandGiveTheSameBits) {
  const PresetBank bank = LoadPresetBank(TINKERTONE_BANK_DIR);
  ASSERT_GE(bank.sounds.size(), 16u);
  const SoundParameter* modeRow = FindSoundParameter("voice.mode");
  CLilvWorld world;
  ASSERT_NE(world.Plugin(), nullptr) << "the staged bundle is not found in " TINKERTONE_LV2_PATH;
  TempDir dir;
  for (const std::optional<BankSound>& sound : bank.sounds) {
    ASSERT_TRUE(sound) << "the factory bank has a gap";
    const std::string& file = sound->file;
    // The plugin starts classic's volume at 0, as volume=0 does; in the other modes
    // the item would set the voices' master, which the plugin keeps at 1.
    const bool classic =
        VoiceModeOf(static_cast<int>(sound->preset.values[modeRow - SoundParameters().data()])) ==
        kVoiceClassic;
    for (const Played& played : kPlays) {
      SCOPED_TRACE(file + ", " + played.what);
      std::vector<std::string> args{
          "--format", "f32",      "--start", "panel", "--frames", std::to_string(kBlock), "--seed",
          "5",        "--preset", file,      "-o",    "r.wav",    "sample-rate=48000"};
      if (classic) args.push_back("volume=0");
      for (const std::string& w : Words(played.items)) args.push_back(w);
      const ToolRun run = RunTool(args, dir.Path());
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const WaveContents rendered = ParseWave(ReadFileBytes(dir.File("r.wav")));
      ASSERT_TRUE(rendered.valid) << rendered.problem;

      CLilvInstance plugin(world, kRate, kBlock);
      ASSERT_TRUE(plugin.Loaded());
      ASSERT_TRUE(plugin.LoadPreset(UriOf(file))) << UriOf(file);
      ASSERT_TRUE(plugin.Set("master", 1));
      plugin.Play(played.events, int64_t{kBlocks} * kBlock, kBlock);

      const std::string byHand = ByHand(sound->preset.values, played.events);
      EXPECT_EQ(rendered.data, byHand) << "the renderer";
      EXPECT_EQ(Interleaved(plugin.out1, plugin.out2), byHand) << "the plugin";
      float peak = 0;
      for (float x : plugin.out1) peak = std::max(peak, std::abs(x));
      for (float x : plugin.out2) peak = std::max(peak, std::abs(x));
      // A slow attack is still low 85 ms in.
      EXPECT_GT(peak, 0.001f) << "not a silent pass";
    }
  }
}

// Hosts choose presets through the plugin's LV2 presets: a Program Change in its
// MIDI input changes nothing. (At block starts: an event inside a block splits the
// block's glide, whatever the event.)
TEST_F(BankInEveryFrontEnd, ThePluginIgnoresProgramChange) {
  CLilvWorld world;
  ASSERT_NE(world.Plugin(), nullptr);
  CLilvInstance plain(world, kRate, kBlock), changed(world, kRate, kBlock);
  ASSERT_TRUE(plain.Loaded() && changed.Loaded());
  plain.Play({{0, kNote}}, int64_t{kBlocks} * kBlock, kBlock);
  // The program changes fall at frames 0 and 512, both block starts, so they do not split a block
  // that the plain instance renders whole.
  changed.Play({{0, kNote}, {0, {0xC0, 16}}, {2 * kBlock, {0xC0, 6}}}, int64_t{kBlocks} * kBlock, kBlock);
  // Compared inside EXPECT_TRUE, so a failure does not print two strings of 32768 bytes.
  EXPECT_TRUE(Interleaved(changed.out1, changed.out2) == Interleaved(plain.out1, plain.out2));
}

TEST(PluginPresets, HostsListEveryBankPresetByNameAndUri) {
  const PresetBank bank = LoadPresetBank(TINKERTONE_BANK_DIR);
  CLilvWorld world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  LilvWorld* w = world.World();
  LilvNode* presetClass = lilv_new_uri(w, "http://lv2plug.in/ns/ext/presets#Preset");
  LilvNode* label = lilv_new_uri(w, "http://www.w3.org/2000/01/rdf-schema#label");
  LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
  std::map<std::string, std::string> listed;  // URI -> label
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    lilv_world_load_resource(w, preset);
    LilvNodes* labels = lilv_world_find_nodes(w, preset, label, nullptr);
    listed[lilv_node_as_uri(preset)] = labels ? lilv_node_as_string(lilv_nodes_get_first(labels)) : "";
    lilv_nodes_free(labels);
  }
  lilv_nodes_free(presets);
  lilv_node_free(presetClass);
  lilv_node_free(label);
  std::map<std::string, std::string> expected;
  const auto isUriPart = [](const std::string& part) {
    return !part.empty() &&
           part.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string::npos;
  };
  for (size_t program = 0; program < bank.sounds.size(); ++program) {
    ASSERT_TRUE(bank.sounds[program]) << program;
    const BankSound& sound = *bank.sounds[program];
    EXPECT_TRUE(isUriPart(Stem(sound.file))) << sound.file;
    // A host's preset and a Program Change name a sound by the same number.
    const std::string number =
        "#preset-" + std::string(program < 10 ? "0" : "") + std::to_string(program) + "-";
    EXPECT_NE(UriOf(sound.file).find(number), std::string::npos) << UriOf(sound.file);
    expected[UriOf(sound.file)] = sound.preset.name;
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
