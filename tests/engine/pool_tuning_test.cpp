// The voice pool playing a table of the keys, as a listener measures it: each key's
// pitch in cents from the rendered samples' zero crossings against frequencies
// worked out here on their own terms, the keys a map leaves silent, a table landing
// while a note sounds, and the modes and the default that a table must not touch.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/scale_tuning.h"
#include "tests/support/pitch.h"
#include "tests/support/pool_rig.h"

namespace {

using pool_test::kRate;
using pool_test::PoolRig;

constexpr double kToleranceCents = 0.01;
constexpr int kSeconds = 4;

double Cents(double hz, double expectedHz) { return 1200.0 * std::log2(hz / expectedHz); }

Scale EqualSteps(int steps, double period) {
  Scale scale;
  for (int k = 1; k <= steps; ++k) scale.ratios.push_back(std::pow(period, k / static_cast<double>(steps)));
  return scale;
}

// The note alone, struck after whatever the rig played, over kSeconds: its pitch.
double PlayedHz(PoolRig& rig, int note) {
  rig.notes.NoteOn(note, 100);
  const size_t from = rig.left.size();
  rig.Render(kSeconds * kRate);
  rig.notes.NoteOff(note);
  rig.Render(pool_test::kTailFrames);
  return EstimatePitchHz(rig.left, kRate, from, from + kSeconds * kRate);
}

// Whether the note struck alone sounds anything at all.
bool Sounds(PoolRig& rig, int note) {
  rig.notes.NoteOn(note, 100);
  const size_t from = rig.left.size();
  rig.Render(4096);
  rig.notes.NoteOff(note);
  rig.Render(pool_test::kTailFrames);
  return pool_test::Peak(rig.left, from, 4096) > 0.0f;
}

// Set between blocks, a table is taken at the next one, an empty one here.
void SetTable(PoolRig& rig, const tuning::KeyTable* keys) {
  rig.engine.SetKeyTable(keys);
  rig.engine.Render(nullptr, nullptr, 0);
}

TEST(PoolTuning, NineteenEqualAndATritaveSoundEveryKeyWithinAHundredthOfACent) {
  struct Case {
    const char* name;
    Scale scale;
    double (*expectedHz)(int note);  // 0: silent
  };
  const Case cases[] = {
      {"19 equal", EqualSteps(19, 2.0), [](int n) { return 440.0 * std::exp2((n - 69) / 19.0); }},
      {"13 steps of 3/1", EqualSteps(13, 3.0),
       [](int n) {
         const double hz = 440.0 * std::pow(3.0, (n - 69) / 13.0);
         return hz < kRate / 2.0 ? hz : 0.0;
       }},
  };
  for (const Case& c : cases) {
    PoolRig rig;
    const tuning::KeyTable keys = tuning::BuildKeyTable(c.scale, nullptr);
    SetTable(rig, &keys);
    for (int note : {0, 21, 48, 59, 60, 61, 69, 70, 79, 96, 113, 127}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", note " << note);
      const double expected = c.expectedHz(note);
      if (expected == 0.0) {
        EXPECT_FALSE(Sounds(rig, note));
        continue;
      }
      EXPECT_NEAR(Cents(PlayedHz(rig, note), expected), 0.0, kToleranceCents);
    }
  }
}

// Twelve equal steps on the white keys of C3..C6, the black keys unmapped, A4 at 432 Hz
// from the map whatever tuning.reference says.
tuning::KeyTable WhiteKeys() {
  KeyboardMap map;
  map.size = 12;
  map.firstNote = 48;
  map.lastNote = 84;
  map.referenceHz = 432.0;
  const int u = KeyboardMap::kUnmapped;
  map.degrees = {0, u, 2, u, 4, 5, u, 7, u, 9, u, 11};
  return tuning::BuildKeyTable(tuning::EqualTemperamentScale(), &map);
}

TEST(PoolTuning, AMapsReferenceWinsAndItsUnmappedAndOutOfRangeKeysAreSilent) {
  PoolRig rig;
  rig.engine.SetTuningReference(415.0f);
  const tuning::KeyTable keys = WhiteKeys();
  SetTable(rig, &keys);
  for (int note : {48, 60, 69, 71, 84}) {
    SCOPED_TRACE(::testing::Message() << "white key " << note);
    EXPECT_NEAR(Cents(PlayedHz(rig, note), 432.0 * std::exp2((note - 69) / 12.0)), 0.0, kToleranceCents);
  }
  for (int note : {0, 47, 61, 70, 85, 127}) EXPECT_FALSE(Sounds(rig, note)) << "key " << note;
}

// An unmapped key takes no voice: with one voice, or in mono and legato, the note
// sounding goes on at its level.
TEST(PoolTuning, AnUnmappedKeyTakesNoVoiceFromTheNoteSounding) {
  for (int mode : {kVoicePoly, kVoiceMono, kVoiceLegato}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    PoolRig rig(mode);
    rig.engine.SetVoiceCount(1);
    const tuning::KeyTable keys = WhiteKeys();
    SetTable(rig, &keys);
    const double c4 = 432.0 * std::exp2(-9.0 / 12.0);
    const auto windowAfterNow = [&rig] {
      rig.Render(pool_test::kTailFrames + pool_test::kFadeFrames);
      const size_t from = rig.left.size();
      rig.Render(pool_test::kWindow);
      return from;
    };
    rig.notes.NoteOn(60, 100);
    const double alone = pool_test::ToneAmplitude(rig.left, windowAfterNow(), pool_test::kWindow, c4);
    ASSERT_GT(alone, 0.1);
    rig.notes.NoteOn(61, 100);
    EXPECT_NEAR(pool_test::ToneAmplitude(rig.left, windowAfterNow(), pool_test::kWindow, c4), alone,
                0.01 * alone);
    // Released, the unmapped key changes nothing either.
    rig.notes.NoteOff(61);
    EXPECT_NEAR(pool_test::ToneAmplitude(rig.left, windowAfterNow(), pool_test::kWindow, c4), alone,
                0.01 * alone);
  }
}

// Note 70 is 100 cents above A4 in equal temperament, 63.16 in 19 equal steps.
TEST(PoolTuning, ATableLandingWhileANoteSoundsLeavesItsPitchAndTunesTheNextNotes) {
  for (bool legato : {false, true}) {
    SCOPED_TRACE(legato ? "legato" : "poly");
    PoolRig rig(legato ? kVoiceLegato : kVoicePoly);
    const tuning::KeyTable keys = tuning::BuildKeyTable(EqualSteps(19, 2.0), nullptr);
    rig.notes.NoteOn(70, 100);
    rig.Render(256);
    rig.engine.SetKeyTable(&keys);
    const size_t from = rig.left.size();
    rig.Render(kSeconds * kRate);
    EXPECT_NEAR(Cents(EstimatePitchHz(rig.left, kRate, from, rig.left.size()), 440.0), 100.0,
                kToleranceCents);
    if (legato) {
      // A key struck over it is a note started after the table: the voice moves to its pitch.
      rig.notes.NoteOn(72, 100);
      const size_t moved = rig.left.size();
      rig.Render(kSeconds * kRate);
      EXPECT_NEAR(Cents(EstimatePitchHz(rig.left, kRate, moved + 256, rig.left.size()), 440.0),
                  1200.0 * 3 / 19.0, kToleranceCents);
      continue;
    }
    rig.notes.NoteOff(70);
    rig.Render(pool_test::kTailFrames);
    EXPECT_NEAR(Cents(PlayedHz(rig, 70), 440.0), 1200.0 / 19.0, kToleranceCents);
    // Back to equal temperament the same way.
    SetTable(rig, nullptr);
    EXPECT_NEAR(Cents(PlayedHz(rig, 70), 440.0), 100.0, kToleranceCents);
  }
}

// A note queued in the block a table lands in is started after it.
TEST(PoolTuning, ANoteQueuedBeforeTheBlockATableLandsInTakesIt) {
  PoolRig rig;
  const tuning::KeyTable keys = tuning::BuildKeyTable(EqualSteps(19, 2.0), nullptr);
  rig.engine.PoolNoteQueue().Start();
  rig.engine.PoolNoteQueue().NoteOn(70, 100);
  rig.engine.SetKeyTable(&keys);
  const size_t from = rig.left.size();
  rig.Render(kSeconds * kRate);
  rig.engine.PoolNoteQueue().Stop();
  EXPECT_NEAR(Cents(EstimatePitchHz(rig.left, kRate, from + 256, rig.left.size()), 440.0), 1200.0 / 19.0,
              kToleranceCents);
}

// The same events under a table and without: the classic voice's samples are the same
// bits, and a table set and then cleared leaves the pool's bits as they always were.
TEST(PoolTuning, ClassicIgnoresATableAndClearingOneGivesEqualTemperamentsBits) {
  const tuning::KeyTable keys = tuning::BuildKeyTable(EqualSteps(13, 3.0), nullptr);
  const auto play = [&keys](int mode, int tables) {
    PoolRig rig(mode);
    rig.engine.SetOscWaveform(1, kWaveSawtooth);
    rig.engine.SetOscLevel(1, 0.5f);
    // The same empty blocks each time: one moves classic's glide.
    if (tables > 0) rig.engine.SetKeyTable(&keys);
    rig.engine.Render(nullptr, nullptr, 0);
    if (tables > 1) rig.engine.SetKeyTable(nullptr);
    rig.engine.Render(nullptr, nullptr, 0);
    for (int note : {60, 64, 67, 71}) {
      rig.notes.NoteOn(note, 90);
      rig.Render(3000);
    }
    rig.notes.Bend(1.5);
    rig.Render(3000);
    rig.notes.AllNotesOff();
    rig.Render(3000);
    return rig.left;
  };
  const std::vector<float> classic = play(kVoiceClassic, 0);
  ASSERT_GT(pool_test::Peak(classic, 0, classic.size()), 0.1f);
  EXPECT_EQ(play(kVoiceClassic, 1), classic);
  const std::vector<float> poly = play(kVoicePoly, 0);
  EXPECT_NE(play(kVoicePoly, 1), poly);
  EXPECT_EQ(play(kVoicePoly, 2), poly);
}

// Tables published from another thread while the pool renders and plays: each block
// takes a whole one (the thread suite's sanitizer sees no race), and the last one
// published tunes the next note.
TEST(PoolTuning, TablesPublishedFromAnotherThreadReachTheRenderWhole) {
  PoolRig rig;
  const tuning::KeyTable tables[2] = {tuning::BuildKeyTable(EqualSteps(19, 2.0), nullptr),
                                      tuning::BuildKeyTable(EqualSteps(13, 3.0), nullptr)};
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int k = 0; k < 2000; ++k) rig.engine.SetKeyTable(&tables[k % 2]);
    done.store(true);
  });
  std::vector<float> a(64), b(64);
  for (int note = 0; !done.load(); note = (note + 7) % 128) {
    rig.engine.PoolNotes().NoteOn(note, 100);
    rig.engine.Render(a.data(), b.data(), 64);
    rig.engine.PoolNotes().NoteOff(note);
    for (float x : a) ASSERT_TRUE(std::isfinite(x));
  }
  writer.join();
  rig.notes.AllSoundOff();
  rig.Render(pool_test::kTailFrames);
  EXPECT_NEAR(Cents(PlayedHz(rig, 70), 440.0 * std::pow(3.0, 1 / 13.0)), 0.0, kToleranceCents);
}

}  // namespace
