// The plugin in the voice pool's modes against the renderer: a chord sequence with
// the pedal, events inside blocks included, gives the renderer's bits (volume=1,
// its default start) for poly, mono and legato, noise and Sample and hold drawn from
// the same seed, band-limited oscillators under a vibrato.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/plugin/lilv_host.h"
#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;
constexpr int kBlocks = 16;
constexpr const char* kSeed = "13";

// One event: the frame it lands on, its MIDI bytes and the renderer's item.
struct Event {
  int64_t frame;
  std::vector<unsigned char> bytes;
  const char* item;
};

const std::vector<Event> kChordWithPedal = {
    {0, {0x90, 60, 100}, "note-on=60:100"},    {0, {0x90, 64, 90}, "note-on=64:90"},
    {300, {0xB0, 64, 127}, "cc=64:127"},       {301, {0x80, 60, 0}, "note-off=60"},
    {512, {0x90, 67, 80}, "note-on=67:80"},    {700, {0x80, 64, 0}, "note-off=64"},
    {1024, {0x90, 72, 127}, "note-on=72:127"}, {1100, {0xE0, 0, 80}, "bend=10240"},
    {1500, {0x80, 67, 0}, "note-off=67"},      {1800, {0xB0, 64, 0}, "cc=64:0"},
    {2048, {0x90, 60, 70}, "note-on=60:70"},   {2050, {0x90, 60, 110}, "note-on=60:110"},
    {2600, {0xB0, 7, 90}, "cc=7:90"},          {3000, {0xB0, 123, 0}, "cc=123:0"},
    {3072, {0x90, 48, 100}, "note-on=48:100"}, {3500, {0xB0, 120, 0}, "cc=120:0"},
};

// The renderer's items: each event in the block it falls in, at its frame there.
std::string RendererItems(const std::string& settings) {
  std::string items = "sample-rate=48000 " + settings + " volume=1";
  int64_t block = 0;
  for (const Event& e : kChordWithPedal) {
    const int64_t at = e.frame / kBlock;
    if (at > block) items += " --blocks " + std::to_string(at - block);
    block = at;
    if (e.frame % kBlock != 0) items += " --at " + std::to_string(e.frame % kBlock);
    items += std::string(" ") + e.item;
  }
  return items + " --blocks " + std::to_string(kBlocks - block);
}

struct Port {
  const char* symbol;
  float value;
};

struct PoolCase {
  const char* name;
  std::vector<Port> ports;
  const char* settings;
};

void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }

const PoolCase kCases[] = {
    {"Poly",
     {{"voice_mode", 1}, {"osc1_waveform", 1}, {"osc2_waveform", 1}, {"amp_release", 0.05f}},
     "voice.mode=poly osc1.waveform=sawtooth osc2.waveform=sawtooth amp.release=0.05"},
    {"PolyNoiseAndSampleAndHold",
     {{"voice_mode", 1},
      {"voice_count", 2},
      {"osc2_waveform", 5},
      {"lfo_waveform", 4},
      {"lfo_destination", 2},
      {"lfo_rate", 12},
      {"lfo_depth", 1}},
     "voice.mode=poly voice.count=2 osc2.waveform=noise lfo.waveform=sample-hold lfo.destination=frequency "
     "lfo.rate=12 lfo.depth=1"},
    {"PolyBandLimitedWithVibrato",
     {{"voice_mode", 1},
      {"osc1_waveform", 1},
      {"osc1_band_limit", 1},
      {"osc2_waveform", 4},
      {"osc2_band_limit", 1},
      {"lfo_destination", 2},
      {"lfo_rate", 6},
      {"lfo_depth", 0.3f}},
     "voice.mode=poly osc1.waveform=sawtooth osc1.band-limit=on osc2.waveform=pwm osc2.band-limit=on "
     "lfo.destination=frequency lfo.rate=6 lfo.depth=0.3"},
    {"PolyBendRangeFortyEight",
     {{"voice_mode", 1}, {"bend_range", 48}},
     "voice.mode=poly midi.bend-range=48"},
    {"Mono", {{"voice_mode", 2}, {"amp_attack", 0.02f}}, "voice.mode=mono amp.attack=0.02"},
    {"Legato",
     {{"voice_mode", 3}, {"osc2_tune", 700}, {"lfo_destination", 1}, {"lfo_rate", 5}, {"lfo_depth", 0.7f}},
     "voice.mode=legato osc2.tune=700 lfo.destination=amplitude lfo.rate=5 lfo.depth=0.7"},
};

class PluginVoicePool : public testing::TestWithParam<PoolCase> {
 protected:
  void SetUp() override { setenv("TINKERTONE_LV2_TEST_SEED", kSeed, 1); }
  void TearDown() override { unsetenv("TINKERTONE_LV2_TEST_SEED"); }
};

TEST_P(PluginVoicePool, AChordWithThePedalIsTheRenderersBitForBit) {
  const PoolCase& c = GetParam();
  CLilvWorld world;
  ASSERT_NE(world.Plugin(), nullptr) << "the staged bundle is not found in " TINKERTONE_LV2_PATH;
  CLilvInstance plugin(world, kRate, kBlock);
  ASSERT_TRUE(plugin.Loaded());
  for (const Port& p : c.ports) ASSERT_TRUE(plugin.Set(p.symbol, p.value)) << p.symbol;
  std::vector<TimedMidi> events;
  for (const Event& e : kChordWithPedal) events.push_back({e.frame, e.bytes});
  plugin.Play(events, int64_t{kBlocks} * kBlock, kBlock);

  TempDir dir;
  std::vector<std::string> args{"--format", "f32", "--frames", std::to_string(kBlock),
                                "--seed",   kSeed, "-o",       "r.wav"};
  for (const std::string& w : Words(RendererItems(c.settings))) args.push_back(w);
  const ToolRun run = RunTool(args, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<float> renderer = FloatSamples(ParseWave(ReadFileBytes(dir.File("r.wav"))));
  ASSERT_EQ(renderer.size(), plugin.out1.size() * 2);
  size_t firstDifference = 0;
  while (firstDifference < plugin.out1.size() &&
         plugin.out1[firstDifference] == renderer[2 * firstDifference] &&
         plugin.out2[firstDifference] == renderer[2 * firstDifference + 1])
    ++firstDifference;
  EXPECT_EQ(firstDifference, plugin.out1.size()) << "first difference in frame " << firstDifference;
  float peak = 0.0f;
  for (float x : plugin.out1) peak = std::max(peak, std::fabs(x));
  EXPECT_GT(peak, 0.02f) << "the chord sounds";
}

INSTANTIATE_TEST_SUITE_P(Modes, PluginVoicePool, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PoolCase>& info) { return info.param.name; });

}  // namespace
