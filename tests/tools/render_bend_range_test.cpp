// The bend range as the renderer plays it: in the voice pool's modes a note bent
// by up to 48 semitones sounds at its pitch to a hundredth of a cent, measured
// from the rendered samples; the classic voice takes a wider range than 24 as 24,
// bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/pitch.h"
#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 4800;

// The interleaved float samples of a render of `items`, or nothing when it failed.
std::vector<float> Render(const std::string& items) {
  TempDir dir;
  std::vector<std::string> args{"--format", "f32", "--frames", std::to_string(kBlock),
                                "--seed",   "5",   "-o",       "out.wav"};
  for (const std::string& w : Words("sample-rate=48000 " + items)) args.push_back(w);
  const ToolRun run = RunTool(args, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const WaveContents wave = ParseWave(ReadFileBytes(dir.File("out.wav")));
  EXPECT_TRUE(wave.valid) << wave.problem;
  return wave.valid ? FloatSamples(wave) : std::vector<float>{};
}

std::vector<float> Left(const std::vector<float>& stereo) {
  std::vector<float> left;
  for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

TEST(RenderBendRange, ANoteBentByUpToFortyEightIsAtItsPitchInEveryNewMode) {
  struct Case {
    const char* mode;
    int bend;
  };
  const Case kCases[] = {{"poly", 0}, {"poly", 16383}, {"poly", 4096}, {"poly", 12288},
                         {"mono", 0}, {"mono", 16383}, {"legato", 0},  {"legato", 16383}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.mode) + " bend " + std::to_string(c.bend));
    // A plain sine that holds its level, the note bent after its first block.
    const std::vector<float> left =
        Left(Render(std::string("voice.mode=") + c.mode +
                    " osc1.waveform=sine osc1.level=1 osc1.pan=0 osc2.level=0 lfo.depth=0 amp.attack=0 "
                    "amp.decay=0 amp.sustain=1 midi.bend-range=48 note-on=60:100 --blocks 1 bend=" +
                    std::to_string(c.bend) + " --blocks 30"));
    ASSERT_EQ(left.size(), 31u * kBlock);
    const double hz = EstimatePitchHz(left, kRate, 2 * kBlock, left.size());
    ASSERT_GT(hz, 0.0);
    const double bentCents = 4800.0 * (c.bend - 8192) / 8192;
    EXPECT_NEAR(1200.0 * std::log2(hz / 440.0), 100.0 * (60 - 69) + bentCents, 0.01);
  }
}

// Bends held over notes, a legato return and a note struck while bent.
constexpr const char* kBentPhrase =
    "osc1.waveform=sawtooth note-on=57:100 --blocks 1 bend=16383 --blocks 1 bend=12288 --blocks 1 "
    "note-on=64:90 --blocks 1 bend=0 --blocks 1 bend=4096 note-off=64 --blocks 1 note-off=57 bend=3000 "
    "--blocks 1 note-on=45:110 --blocks 1 midi.bend-range=0 --blocks 1";

TEST(RenderBendRange, TheClassicVoiceTakesARangeAboveTwentyFourAsTwentyFour) {
  const std::vector<float> at24 = Render(std::string("midi.bend-range=24 ") + kBentPhrase);
  ASSERT_FALSE(at24.empty());
  EXPECT_TRUE(Render(std::string("midi.bend-range=12 ") + kBentPhrase) != at24) << "the phrase bends nothing";
  for (const char* range : {"25", "30", "48"}) {
    SCOPED_TRACE(range);
    EXPECT_TRUE(Render(std::string("midi.bend-range=") + range + " " + kBentPhrase) == at24);
  }
  // The voice pool bends by the whole range.
  EXPECT_TRUE(Render(std::string("voice.mode=poly midi.bend-range=30 ") + kBentPhrase) !=
              Render(std::string("voice.mode=poly midi.bend-range=24 ") + kBentPhrase));
}

}  // namespace
