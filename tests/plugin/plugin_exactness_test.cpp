// The plugin in a real host library against the renderer: with events on block
// boundaries and the host's block equal to --frames, the float output is the
// renderer's, bit for bit, for every waveform, the LFO, the controls and two
// instances side by side; with events inside blocks, each note starts on its frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/plugin/lilv_host.h"
#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;
constexpr int kBlocks = 12;
constexpr const char* kSeed = "11";  // Noise and Sample and hold, in the plugin and the renderer

// One note item, at the start of a block: its MIDI bytes and the renderer's item.
struct NoteAt {
  int block;
  std::vector<unsigned char> bytes;
  std::string item;
};

const std::vector<NoteAt> kNotes = {
    {0, {0x90, 57, 100}, "note-on=57:100"}, {3, {0x90, 64, 90}, "note-on=64:90"},
    {5, {0x80, 64, 0}, "note-off=64"},      {6, {0xE0, 0, 96}, "bend=12288"},
    {7, {0xB0, 7, 64}, "cc=7:64"},          {8, {0xE0, 0, 64}, "bend=8192"},
    {9, {0x80, 57, 0}, "note-off=57"},      {10, {0x90, 45, 127}, "note-on=45:127"},
};

std::vector<TimedMidi> Events() {
  std::vector<TimedMidi> events;
  for (const NoteAt& n : kNotes) events.push_back({int64_t{n.block} * kBlock, n.bytes});
  return events;
}

// The renderer's items for the same notes: the plugin's start (the panel's, silenced,
// at the host's rate), the settings, then the notes with the blocks between them.
std::string RendererItems(const std::string& settings) {
  std::string items = "sample-rate=48000 volume=0 " + settings;
  int block = 0;
  for (const NoteAt& n : kNotes) {
    if (n.block > block) items += " --blocks " + std::to_string(n.block - block);
    block = n.block;
    items += " " + n.item;
  }
  return items + " --blocks " + std::to_string(kBlocks - block);
}

struct Port {
  const char* symbol;
  float value;
};

struct ExactCase {
  const char* name;
  std::vector<Port> ports;
  const char* settings;  // the renderer's settings for the same values
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

const ExactCase kCases[] = {
    {"Sine", {{"osc1_waveform", 0}, {"osc2_waveform", 0}}, "osc1.waveform=sine osc2.waveform=sine"},
    {"Sawtooth",
     {{"osc1_waveform", 1}, {"osc2_waveform", 1}},
     "osc1.waveform=sawtooth osc2.waveform=sawtooth"},
    {"Triangle",
     {{"osc1_waveform", 2}, {"osc2_waveform", 2}},
     "osc1.waveform=triangle osc2.waveform=triangle"},
    {"Pulse",
     {{"osc1_waveform", 3}, {"osc2_waveform", 3}, {"osc1_pulse_width", 0.3f}},
     "osc1.waveform=pulse osc2.waveform=pulse osc1.pulse-width=0.3"},
    {"PwmAsItStarts", {}, ""},
    {"Pwm",
     {{"osc2_pwm_rate", 2.5f}, {"osc2_pwm_depth", 0.6f}, {"osc1_pwm_rate", 3.97f}},
     "osc2.pwm-rate=2.5 osc2.pwm-depth=0.6 osc1.pwm-rate=3.97"},
    {"Noise", {{"osc1_waveform", 5}, {"osc2_waveform", 5}}, "osc1.waveform=noise osc2.waveform=noise"},
    {"LfoSineOnFrequency",
     {{"osc1_waveform", 1}, {"lfo_destination", 2}, {"lfo_rate", 7.5f}, {"lfo_depth", 0.8f}},
     "osc1.waveform=sawtooth lfo.destination=frequency lfo.rate=7.5 lfo.depth=0.8"},
    {"LfoSampleAndHoldOnAmplitude",
     {{"osc2_waveform", 2}, {"lfo_waveform", 4}, {"lfo_destination", 1}, {"lfo_rate", 15}, {"lfo_depth", 1}},
     "osc2.waveform=triangle lfo.waveform=sample-hold lfo.destination=amplitude lfo.rate=15 lfo.depth=1"},
    {"BandLimitedUnderAVibrato",
     {{"osc1_waveform", 2},
      {"osc1_band_limit", 1},
      {"osc2_waveform", 4},
      {"osc2_band_limit", 1},
      {"lfo_destination", 2},
      {"lfo_rate", 6},
      {"lfo_depth", 0.5f}},
     "osc1.waveform=triangle osc1.band-limit=on osc2.waveform=pwm osc2.band-limit=on "
     "lfo.destination=frequency "
     "lfo.rate=6 lfo.depth=0.5"},
    {"LevelsPanAndDetune",
     {{"osc1_level", 0.8f}, {"osc2_level", 0.25f}, {"osc1_pan", -0.4f}, {"osc2_pan", 0.1f}, {"detune", -30}},
     "osc1.level=0.8 osc2.level=0.25 osc1.pan=-0.4 osc2.pan=0.1 detune=-30"},
    // The master level is CC 7's: a master of 64/127 is the controller at 64.
    {"MasterIsControllerSeven", {{"master", static_cast<float>(64 / 127.0)}}, "cc=7:64"},
    // What the note rules hear: the renderer's items of the same meaning.
    {"BendRangeTwelve", {{"bend_range", 12}}, "midi.bend-range=12"},
    {"ChannelOneHearsTheNotes",
     {{"midi_channel", 1}, {"bend_range", 24}},
     "midi.channel=1 midi.bend-range=24"},
    // Out of range, a port is clamped to its range before the engine sees it.
    {"ClampedToTheRange",
     {{"osc1_pwm_rate", 9}, {"lfo_rate", -3}, {"detune", 900}, {"osc1_waveform", 7}},
     "osc1.pwm-rate=4 lfo.rate=0 detune=525 osc1.waveform=noise"},
};

class PluginSeed : public testing::Test {
 protected:
  void SetUp() override { setenv("TINKERTONE_LV2_TEST_SEED", kSeed, 1); }
  void TearDown() override { unsetenv("TINKERTONE_LV2_TEST_SEED"); }
};

WaveContents RendererOutput(const ExactCase& c, const TempDir& dir) {
  std::vector<std::string> args{"--format", "f32", "--frames", std::to_string(kBlock),
                                "--seed",   kSeed, "-o",       "renderer.wav"};
  for (const std::string& w : Words(RendererItems(c.settings))) args.push_back(w);
  const ToolRun run = RunTool(args, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return ParseWave(ReadFileBytes(dir.File("renderer.wav")));
}

void ExpectSameAsRenderer(const ExactCase& c, const CLilvInstance& plugin) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  ASSERT_TRUE(WriteFloatWave(dir.File("plugin.wav"), kRate, plugin.out1, plugin.out2));
  const WaveContents host = ParseWave(ReadFileBytes(dir.File("plugin.wav")));
  const WaveContents renderer = RendererOutput(c, dir);
  ASSERT_TRUE(host.valid) << host.problem;
  ASSERT_TRUE(renderer.valid) << renderer.problem;
  EXPECT_EQ(host.formatTag, renderer.formatTag);
  EXPECT_EQ(host.sampleRate, renderer.sampleRate);
  ASSERT_EQ(host.data.size(), size_t{kBlocks} * kBlock * 2 * sizeof(float));
  ASSERT_EQ(host.data.size(), renderer.data.size());
  size_t firstDifference = 0;
  while (firstDifference < host.data.size() && host.data[firstDifference] == renderer.data[firstDifference])
    ++firstDifference;
  EXPECT_EQ(firstDifference, host.data.size())
      << "first difference in frame " << firstDifference / (2 * sizeof(float));
  // Not a silent pass: the notes sound.
  float peak = 0;
  for (float x : plugin.out1) peak = std::max(peak, std::abs(x));
  EXPECT_GT(peak, 0.05f);
}

class PluginExactness : public PluginSeed, public testing::WithParamInterface<ExactCase> {};

TEST_P(PluginExactness, FloatOutputIsTheRenderersBitForBit) {
  const ExactCase& c = GetParam();
  CLilvWorld world;
  ASSERT_NE(world.Plugin(), nullptr) << "the staged bundle is not found in " TINKERTONE_LV2_PATH;
  CLilvInstance plugin(world, kRate, kBlock);
  ASSERT_TRUE(plugin.Loaded());
  for (const Port& p : c.ports) ASSERT_TRUE(plugin.Set(p.symbol, p.value)) << p.symbol;
  plugin.Play(Events(), int64_t{kBlocks} * kBlock, kBlock);
  ExpectSameAsRenderer(c, plugin);
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginExactness, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

// One engine per instance: two instances in one host, run block by block in turn,
// each give their own renderer's bits.
TEST_F(PluginSeed, TwoInstancesRenderIndependently) {
  CLilvWorld world;
  ASSERT_NE(world.Plugin(), nullptr);
  const ExactCase& a = kCases[1];  // Sawtooth
  const ExactCase& b = kCases[8];  // Sample and hold on the amplitude
  CLilvInstance first(world, kRate, kBlock), second(world, kRate, kBlock);
  ASSERT_TRUE(first.Loaded() && second.Loaded());
  for (const Port& p : a.ports) first.Set(p.symbol, p.value);
  for (const Port& p : b.ports) second.Set(p.symbol, p.value);
  const std::vector<TimedMidi> events = Events();
  for (int block = 0; block < kBlocks; ++block) {
    first.RunBlock(EventsIn(events, int64_t{block} * kBlock, kBlock), kBlock);
    second.RunBlock(EventsIn(events, int64_t{block} * kBlock, kBlock), kBlock);
  }
  ExpectSameAsRenderer(a, first);
  ExpectSameAsRenderer(b, second);
}

// Events inside blocks: a note's glide starts on its frame, whose sample still has
// the previous amplitude (0), so both outputs are silent up to and including that
// frame and sound from the next one; after a note off, the rest of that block
// fades and the next is silent.
TEST(PluginTiming, EachNoteStartsOnItsFrame) {
  CLilvWorld world;
  ASSERT_NE(world.Plugin(), nullptr);
  CLilvInstance plugin(world, kRate, kBlock);
  ASSERT_TRUE(plugin.Loaded());
  const struct {
    int64_t on, off;  // frames; the block is 256
    int note;
  } notes[] = {{1000, 1300, 57}, {2000, 2600, 64}};
  std::vector<TimedMidi> events;
  for (const auto& n : notes) {
    events.push_back({n.on, {0x90, static_cast<unsigned char>(n.note), 100}});
    events.push_back({n.off, {0x80, static_cast<unsigned char>(n.note), 0}});
  }
  plugin.Play(events, 3072, kBlock);
  ASSERT_EQ(plugin.out1.size(), 3072u);
  const auto silentFrom = [](int64_t frame) { return (frame / kBlock + 1) * kBlock; };
  int64_t quietSince = 0;
  for (const auto& n : notes) {
    SCOPED_TRACE(n.note);
    for (int64_t f = quietSince; f <= n.on; ++f) {
      ASSERT_EQ(plugin.out1[f], 0.0f) << "frame " << f;
      ASSERT_EQ(plugin.out2[f], 0.0f) << "frame " << f;
    }
    EXPECT_NE(plugin.out1[n.on + 1], 0.0f);
    EXPECT_NE(plugin.out2[n.on + 1], 0.0f);
    quietSince = silentFrom(n.off);
    bool soundsAfterOff = false;
    for (int64_t f = n.off; f < quietSince; ++f) soundsAfterOff |= plugin.out1[f] != 0.0f;
    EXPECT_TRUE(soundsAfterOff) << "the note off fades over the rest of its block";
  }
  for (int64_t f = quietSince; f < 3072; ++f) ASSERT_EQ(plugin.out1[f], 0.0f) << "frame " << f;
}

// A host that connects neither of the MIDI ports gets every channel and a bend of
// two semitones: the same bits as with those values connected, while a channel
// that the notes are not on silences them and a wider range bends further.
TEST(PluginMidiPorts, UnconnectedHearEveryChannelAndBendTwoSemitones) {
  CLilvWorld world;
  ASSERT_NE(world.Plugin(), nullptr);
  const std::vector<TimedMidi> events = {{0, {0x95, 57, 100}},
                                         {3 * kBlock, {0xE5, 0, 96}},
                                         {6 * kBlock, {0x85, 57, 0}},
                                         {7 * kBlock, {0x95, 60, 90}}};
  const struct {
    const char* name;
    float channel, range;  // negative: left unconnected
  } kHosts[] = {{"unconnected", -1, -1},
                {"omni, 2", 0, 2},
                {"channel 6, 2", 6, 2},
                {"channel 1", 1, 2},
                {"omni, 12", 0, 12}};
  std::vector<std::vector<float>> outs;
  for (const auto& h : kHosts) {
    SCOPED_TRACE(h.name);
    CLilvInstance plugin(world, kRate, kBlock);
    ASSERT_TRUE(plugin.Loaded());
    if (h.channel < 0) {
      ASSERT_TRUE(plugin.Disconnect("midi_channel"));
      ASSERT_TRUE(plugin.Disconnect("bend_range"));
    } else {
      ASSERT_TRUE(plugin.Set("midi_channel", h.channel));
      ASSERT_TRUE(plugin.Set("bend_range", h.range));
    }
    plugin.Play(events, int64_t{kBlocks} * kBlock, kBlock);
    std::vector<float> both = plugin.out1;
    both.insert(both.end(), plugin.out2.begin(), plugin.out2.end());
    outs.push_back(both);
  }
  float peak = 0;
  for (float x : outs[0]) peak = std::max(peak, std::abs(x));
  EXPECT_GT(peak, 0.05f);
  const auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
  };
  EXPECT_TRUE(same(outs[0], outs[1])) << "unconnected is not omni and 2 semitones";
  EXPECT_TRUE(same(outs[0], outs[2])) << "channel 6 does not hear the notes on channel 6";
  for (float x : outs[3]) ASSERT_EQ(x, 0.0f) << "channel 1 heard notes on channel 6";
  EXPECT_FALSE(same(outs[0], outs[4])) << "a range of 12 bent as 2 does";
}

}  // namespace
