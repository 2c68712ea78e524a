// The renderer playing Scala tunings: tuning.scale= and tuning.keyboard= and a
// preset's own tuning files, each key's pitch measured from the rendered samples;
// classic and an empty tuning leave every byte as it was; a file it cannot read,
// given or through a preset, is refused before any output exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pitch.h"
#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"

namespace {

constexpr int kRate = 48000;
constexpr double kToleranceCents = 0.01;

// One sine at full level on both channels, sustaining as long as the key is held.
constexpr const char* kSine =
    "sample-rate=48000 voice.mode=poly osc1.waveform=sine osc1.level=1 osc1.pan=0 osc2.level=0 "
    "amp.attack=0 amp.decay=0 amp.sustain=1 amp.velocity=0";

constexpr const char* kNineteen =
    "! nineteen.scl\n19 equal steps\n 19\n!\n"
    "63.157895\n126.315789\n189.473684\n252.631579\n315.789474\n378.947368\n442.105263\n505.263158\n"
    "568.421053\n631.578947\n694.736842\n757.894737\n821.052632\n884.210526\n947.368421\n1010.526316\n"
    "1073.684211\n1136.842105\n2/1\n";

// 13 steps of 3/1, with a map putting A4 at 432 Hz that plays two degrees on every
// three keys (69 and 70, 72 and 73 two degrees up, ...), the third silent.
constexpr const char* kTritave =
    "13 steps of a tritave\n13\n146.304\n292.608\n438.913\n585.217\n731.521\n877.825\n1024.130\n"
    "1170.434\n1316.738\n1463.042\n1609.347\n1755.651\n3/1\n";
constexpr const char* kTritaveMap = "3\n0\n127\n69\n69\n432.0\n2\n0\n1\nx\n";

struct Render {
  ToolRun run;
  std::vector<float> left;
  std::string bytes;
};

Render RunRender(const TempDir& dir, const std::string& items) {
  std::vector<std::string> args{"--format", "f32", "--frames", "256", "--seed", "1", "-o", "out.wav"};
  for (const std::string& w : Words(items)) args.push_back(w);
  Render r;
  r.run = RunTool(args, dir.Path());
  if (r.run.exitCode != 0) return r;
  r.bytes = ReadFileBytes(dir.File("out.wav"));
  const WaveContents wave = ParseWave(r.bytes);
  EXPECT_TRUE(wave.valid) << wave.problem;
  const std::vector<float> frames = FloatSamples(wave);
  for (size_t i = 0; i < frames.size(); i += 2) r.left.push_back(frames[i]);
  return r;
}

// The pitch in cents against `expectedHz` of the note held for four seconds.
double Cents(const TempDir& dir, const std::string& tuning, int note, double expectedHz) {
  const Render r =
      RunRender(dir, tuning + " " + kSine + " note-on=" + std::to_string(note) + ":100 --seconds 4");
  EXPECT_EQ(r.run.exitCode, 0) << r.run.err;
  return 1200.0 * std::log2(EstimatePitchHz(r.left, kRate, 512, r.left.size()) / expectedHz);
}

TEST(RenderTuning, ScalesAndMapsGivenOrInAPresetSoundEachKeyWithinAHundredthOfACent) {
  TempDir dir;
  WriteFileBytes(dir.File("nineteen.scl"), kNineteen);
  WriteFileBytes(dir.File("tritave.scl"), kTritave);
  WriteFileBytes(dir.File("tritave.kbm"), kTritaveMap);
  // A preset in a folder of its own, its scale named relative to it and its map absolute.
  std::filesystem::create_directories(dir.File("sounds/tunings"));
  WriteFileBytes(dir.File("sounds/tunings/tritave.scl"), kTritave);
  WriteFileBytes(dir.File("sounds/tuned.tinkertone"),
                 "tinkertone-preset 1\ntuning.scale = tunings/tritave.scl\n"
                 "tuning.keyboard = " +
                     dir.File("tritave.kbm") + "\n");
  struct Case {
    std::string tuning;
    int note;
    double expectedHz;
  };
  const Case cases[] = {
      {"tuning.scale=nineteen.scl", 69, 440.0},
      {"tuning.scale=nineteen.scl", 70, 440.0 * std::exp2(1 / 19.0)},
      {"tuning.scale=nineteen.scl", 41, 440.0 * std::exp2(-28 / 19.0)},
      {"tuning.scale=nineteen.scl tuning.reference=415", 88, 415.0 * std::exp2(19 / 19.0)},
      {"tuning.scale=tritave.scl tuning.keyboard=tritave.kbm tuning.reference=415", 69, 432.0},
      {"tuning.scale=tritave.scl tuning.keyboard=tritave.kbm", 70, 432.0 * std::pow(3.0, 1 / 13.0)},
      {"tuning.scale=tritave.scl tuning.keyboard=tritave.kbm", 66, 432.0 * std::pow(3.0, -2 / 13.0)},
      {"--preset sounds/tuned.tinkertone", 72, 432.0 * std::pow(3.0, 2 / 13.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuning + ", note " + std::to_string(c.note));
    EXPECT_NEAR(Cents(dir, c.tuning, c.note, c.expectedHz), 0.0, kToleranceCents);
  }
  // The map's x: a key that sounds nothing.
  const Render silent = RunRender(dir, std::string("tuning.scale=tritave.scl tuning.keyboard=tritave.kbm ") +
                                           kSine + " note-on=71:100 --blocks 40");
  ASSERT_EQ(silent.run.exitCode, 0) << silent.run.err;
  for (float x : silent.left) ASSERT_EQ(x, 0.0f);
}

// Classic keeps its whole hertz under any tuning, and an empty tuning is none.
TEST(RenderTuning, ClassicWithATuningAndThePoolWithAnEmptyOneAreTheSameBytes) {
  TempDir dir;
  WriteFileBytes(dir.File("nineteen.scl"), kNineteen);
  const std::string notes =
      " note-on=60:100 --blocks 20 note-on=67:90 bend=10000 --blocks 20 note-off=67 --blocks 10";
  const std::string classic = "voice.mode=classic osc1.waveform=sawtooth osc1.level=0.7 osc2.level=0.3";
  const Render plain = RunRender(dir, classic + notes);
  ASSERT_EQ(plain.run.exitCode, 0) << plain.run.err;
  EXPECT_EQ(RunRender(dir, "tuning.scale=nineteen.scl " + classic + notes).bytes, plain.bytes);
  const Render pool = RunRender(dir, std::string(kSine) + notes);
  ASSERT_EQ(pool.run.exitCode, 0) << pool.run.err;
  EXPECT_EQ(RunRender(dir, "tuning.scale= tuning.keyboard= " + std::string(kSine) + notes).bytes, pool.bytes);
  EXPECT_NE(RunRender(dir, "tuning.scale=nineteen.scl " + std::string(kSine) + notes).bytes, pool.bytes);
}

TEST(RenderTuning, AScaleOrMapItCannotReadIsRefusedNamingTheFileAndTheReason) {
  TempDir dir;
  WriteFileBytes(dir.File("nineteen.scl"), kNineteen);
  WriteFileBytes(dir.File("short.scl"), "too few\n3\n100.0\n2/1\n");
  WriteFileBytes(dir.File("high.kbm"), "1\n0\n127\n60\n69\n440\n0\n19\n");
  WriteFileBytes(dir.File("missing-scale.tinkertone"), "tinkertone-preset 1\ntuning.scale = gone.scl\n");
  struct Case {
    std::string items;
    std::vector<std::string> named;  // each in the message
  };
  const Case cases[] = {
      {"tuning.scale=gone.scl", {"gone.scl"}},
      {"tuning.scale=short.scl", {"short.scl", "3"}},
      {"tuning.scale=nineteen.scl tuning.keyboard=high.kbm", {"high.kbm", "19"}},
      {"tuning.keyboard=.", {"."}},
      {"--preset missing-scale.tinkertone", {"missing-scale.tinkertone", "gone.scl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    const Render r = RunRender(dir, c.items + " --blocks 1");
    EXPECT_EQ(r.run.exitCode, 2);
    for (const std::string& word : c.named) EXPECT_NE(r.run.err.find(word), std::string::npos) << r.run.err;
    EXPECT_EQ(std::count(r.run.err.begin(), r.run.err.end(), '\n'), 1) << r.run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.wav")));
  }
  // A command line's tuning stands in for a preset's that would fail.
  EXPECT_EQ(
      RunRender(dir, "--preset missing-scale.tinkertone tuning.scale=nineteen.scl --blocks 1").run.exitCode,
      0);
}

}  // namespace
