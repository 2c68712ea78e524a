// The renderer in the voice pool's modes: a render starts with no voice sounding
// whichever start it takes, volume= sets the pool's master (classic keeps its own
// volume), and the seed alone decides noise and Sample and hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"

namespace {

// The chord every case plays: both oscillators on, one of them noise with the LFO
// drawing Sample and hold onto the pitch, so that the seed shows.
constexpr const char* kSound =
    "sample-rate=48000 voice.mode=poly osc1.waveform=sawtooth osc1.level=0.6 osc2.waveform=noise "
    "osc2.level=0.2 lfo.waveform=sample-hold lfo.destination=frequency lfo.rate=20 lfo.depth=0.5";
constexpr const char* kChord =
    "note-on=60:100 note-on=64:90 --blocks 2 cc=64:127 note-off=60 --at 100 note-on=67:80 --blocks 3 "
    "cc=64:0 --blocks 4";

std::vector<float> Render(const std::string& items, const std::string& seed = "7") {
  TempDir dir;
  std::vector<std::string> args{"--format", "f32", "--frames", "256", "--seed", seed, "-o", "out.wav"};
  for (const std::string& w : Words(items)) args.push_back(w);
  const ToolRun run = RunTool(args, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const WaveContents wave = ParseWave(ReadFileBytes(dir.File("out.wav")));
  EXPECT_TRUE(wave.valid) << wave.problem;
  return FloatSamples(wave);
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float x : samples) peak = std::max(peak, std::fabs(x));
  return peak;
}

TEST(RenderVoicePool, ARenderStartsWithNoVoiceSoundingWithEitherStart) {
  for (const char* start : {"panel", "engine"}) {
    SCOPED_TRACE(start);
    const std::vector<float> quiet = Render(std::string("--start ") + start + " " + kSound + " --blocks 8");
    ASSERT_EQ(quiet.size(), 8u * 256 * 2);
    EXPECT_EQ(Peak(quiet), 0.0f);
    EXPECT_GT(Peak(Render(std::string("--start ") + start + " " + kSound + " " + kChord)), 0.05f);
  }
}

TEST(RenderVoicePool, VolumeSetsTheMasterOfTheVoicesOutsideClassic) {
  const std::vector<float> full = Render(std::string(kSound) + " volume=1 " + kChord);
  const std::vector<float> half = Render(std::string(kSound) + " volume=0.5 " + kChord);
  ASSERT_EQ(full.size(), half.size());
  ASSERT_GT(Peak(full), 0.05f);
  for (size_t i = 0; i < full.size(); ++i) ASSERT_EQ(half[i], full[i] * 0.5f) << "sample " << i;
  EXPECT_EQ(Peak(Render(std::string(kSound) + " volume=0 " + kChord)), 0.0f);
  // A note sets the classic voice's volume, never the master: after a note, 0.5 still holds.
  EXPECT_EQ(Render(std::string(kSound) + " volume=0.5 note=60,127 " + kChord), half);
}

TEST(RenderVoicePool, TheSeedReproducesARenderAndAnotherSeedChangesIt) {
  const std::string items = std::string(kSound) + " " + kChord;
  const std::vector<float> first = Render(items, "7");
  ASSERT_GT(Peak(first), 0.05f);
  EXPECT_EQ(Render(items, "7"), first);
  EXPECT_NE(Render(items, "8"), first);
}

}  // namespace
