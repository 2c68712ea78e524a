// A sound's tuning from its two files: what the files say is what the keys
// play, and a pair that cannot be read leaves the tuning that was there.

#include "presets/tuning_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/support/scratch_files.h"

namespace {

double Cents(double hz, double expectedHz) { return 1200.0 * std::log2(hz / expectedHz); }

std::string EqualSteps(int steps, const std::string& period, double periodCents) {
  std::string text = "! written by hand\n" + std::to_string(steps) + " equal steps of " + period + "\n" +
                     std::to_string(steps) + "\n";
  char cents[64];
  for (int k = 1; k < steps; ++k) {
    std::snprintf(cents, sizeof cents, "%.9f\n", periodCents * k / steps);
    text += cents;
  }
  return text + period + "\n";
}

bool SameTuning(const Tuning& a, const Tuning& b) {
  if (a.description != b.description || a.keys.ownReference != b.keys.ownReference ||
      a.keys.referenceHz != b.keys.referenceHz)
    return false;
  for (int n = 0; n < tuning::kKeyCount; ++n)
    if (a.keys.ratio[n] != b.keys.ratio[n]) return false;
  return true;
}

TEST(TuningFiles, EveryKeyPlaysWhatTheFilesSay) {
  TempDir dir;
  const std::string nineteen = dir.File("19-edo.scl");
  WriteFileBytes(nineteen, EqualSteps(19, "2/1", 1200.0));
  const std::string tritave = dir.File("tritave.scl");
  WriteFileBytes(tritave, EqualSteps(13, "3/1", 1200.0 * std::log2(3.0)));
  const std::string middleC = dir.File("c.kbm");
  WriteFileBytes(middleC, "0\n0\n127\n60\n60\n261.6255653\n0\n");
  const struct {
    std::string scale, map;
    const char* description;
    double (*expectedHz)(int note);
  } cases[] = {
      {nineteen, "", "19 equal steps of 2/1", [](int n) { return 440.0 * std::exp2((n - 69) / 19.0); }},
      {tritave, "", "13 equal steps of 3/1", [](int n) { return 440.0 * std::pow(3.0, (n - 69) / 13.0); }},
      {tritave, middleC, "13 equal steps of 3/1",
       [](int n) { return 261.6255653 * std::pow(3.0, (n - 60) / 13.0); }},
      {"", middleC, "", [](int n) { return 261.6255653 * std::exp2((n - 60) / 12.0); }},
      {"", "", "", [](int n) { return 440.0 * std::exp2((n - 69) / 12.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale + " " + c.map);
    Tuning tuning;
    std::string error;
    ASSERT_EQ(LoadTuning(c.scale, c.map, &tuning, &error), 1) << error;
    EXPECT_EQ(tuning.description, c.description);
    for (int note = 0; note < 128; ++note) {
      const double expected = c.expectedHz(note);
      const tuning::Pitch pitch = tuning::KeyPitch(tuning.keys, note, 0.0, 440.0, 96000.0);
      EXPECT_EQ(pitch.sounds, expected >= 1.0 && expected < 48000.0) << "note " << note;
      EXPECT_NEAR(Cents(pitch.frequencyHz, expected), 0.0, 0.001) << "note " << note;
    }
  }
}

TEST(TuningFiles, APairThatCannotBeReadLeavesTheTuningAsItWas) {
  TempDir dir;
  const std::string nineteen = dir.File("19-edo.scl");
  WriteFileBytes(nineteen, EqualSteps(19, "2/1", 1200.0));
  const std::string twelve = dir.File("12-edo.scl");
  WriteFileBytes(twelve, EqualSteps(12, "2/1", 1200.0));
  const std::string broken = dir.File("broken.scl");
  WriteFileBytes(broken, "d\n2\n100.0\n");
  // Degree 15 is in the 19-step scale but not in the 12-step one.
  const std::string high = dir.File("high.kbm");
  WriteFileBytes(high, "2\n0\n127\n60\n60\n261.6\n0\n0\n15\n");
  Tuning tuning;
  std::string error;
  ASSERT_EQ(LoadTuning(nineteen, high, &tuning, &error), 1) << error;
  const Tuning before = tuning;
  EXPECT_FALSE(SameTuning(before, Tuning()));
  const struct {
    std::string scale, map, error;
  } cases[] = {
      {broken, high, broken + ":4: 1 pitches, but the count on line 2 says 2"},
      {twelve, high, high + ":9: degree 15, but the scale has 12 degrees (0 to 11)"},
      {"", high, high + ":9: degree 15, but the scale has 12 degrees (0 to 11)"},
      {nineteen, dir.Path(), dir.Path() + ": a folder, not a keyboard map file"},
      {dir.File("gone.scl"), "", dir.File("gone.scl") + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale + " " + c.map);
    error.clear();
    EXPECT_EQ(LoadTuning(c.scale, c.map, &tuning, &error), 0);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(SameTuning(tuning, before));
  }
  ASSERT_EQ(LoadTuning("", "", &tuning, &error), 1);
  EXPECT_TRUE(SameTuning(tuning, Tuning()));
}

}  // namespace
