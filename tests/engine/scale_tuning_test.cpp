// A scale on the keys as a listener measures it: each key's frequency in cents
// against frequencies worked out here on their own terms (equal temperament's
// formula, a tritave's closed form, a just scale's hand-computed table, a map
// listed by the format's own program), and a few keys played as sines and
// measured from their zero crossings.

#include "engine/scale_tuning.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/pitch.h"

namespace {

double Cents(double hz, double expectedHz) { return 1200.0 * std::log2(hz / expectedHz); }

Scale FromCents(std::vector<double> cents) {
  Scale scale;
  for (double c : cents) scale.ratios.push_back(std::exp2(c / 1200.0));
  return scale;
}

// The frequency an oscillator stepping by the pitch's increment plays, measured.
double PlayedHz(const tuning::Pitch& pitch, double sampleRate) {
  std::vector<float> samples(static_cast<size_t>(2 * sampleRate));
  double phase = 0.0;
  for (float& sample : samples) {
    sample = static_cast<float>(std::sin(2.0 * M_PI * phase));
    phase += pitch.increment;
    phase -= std::floor(phase);
  }
  return EstimatePitchHz(samples, sampleRate, 0, samples.size());
}

TEST(ScaleTuning, TwelveEqualStepsWithoutAMapAreEqualTemperament) {
  const Scale cents =
      FromCents({100.0, 200.0, 300.0, 400.0, 500.0, 600.0, 700.0, 800.0, 900.0, 1000.0, 1100.0, 1200.0});
  const tuning::KeyTable tables[] = {tuning::BuildKeyTable(cents, nullptr), tuning::EqualTemperamentKeys()};
  int sounding = 0;
  for (const tuning::KeyTable& table : tables) {
    EXPECT_FALSE(table.ownReference);
    for (double rate : {48000.0, 22050.0}) {
      for (double reference : {415.0, 440.0, 442.0, 300.0 /* clamped to 400 */}) {
        for (double bend : {0.0, -2.0, 0.5}) {
          for (int note = 0; note < 128; ++note) {
            SCOPED_TRACE(::testing::Message()
                         << "note " << note << " A4 " << reference << " bend " << bend << " rate " << rate);
            const tuning::Pitch key = tuning::KeyPitch(table, note, bend, reference, rate);
            const tuning::Pitch equal = tuning::NotePitch(note, bend, reference, rate);
            ASSERT_EQ(key.sounds, equal.sounds);
            EXPECT_NEAR(Cents(key.frequencyHz, tuning::NoteFrequency(note, bend, reference)), 0.0, 0.001);
            if (key.sounds) {
              EXPECT_NEAR(Cents(key.increment * rate, equal.frequencyHz), 0.0, 0.001);
            }
            sounding += key.sounds;
          }
        }
      }
    }
  }
  // At 22050 Hz the top keys lie past the Nyquist frequency, and fewer the lower the bend.
  EXPECT_GT(sounding, 2 * 2 * 4 * 3 * 120);
  EXPECT_LT(sounding, 2 * 2 * 4 * 3 * 128);
}

TEST(ScaleTuning, ThirteenStepsOfATritaveRepeatAtThreeToOneBothWays) {
  Scale tritave;
  for (int k = 1; k < 13; ++k) tritave.ratios.push_back(std::pow(3.0, k / 13.0));
  tritave.ratios.push_back(3.0);
  const tuning::KeyTable table = tuning::BuildKeyTable(tritave, nullptr);
  const double rate = 48000.0;
  int silent = 0;
  for (int note = 0; note < 128; ++note) {
    SCOPED_TRACE(::testing::Message() << "note " << note);
    const double expected = 440.0 * std::pow(3.0, (note - 69) / 13.0);
    const tuning::Pitch pitch = tuning::KeyPitch(table, note, 0.0, 440.0, rate);
    EXPECT_NEAR(Cents(pitch.frequencyHz, expected), 0.0, 0.001);
    EXPECT_EQ(pitch.sounds, expected >= 1.0 && expected < rate / 2);
    silent += !pitch.sounds;
  }
  // A step of 146 cents: note 0 at 1.3 Hz still sounds; from note 117 up past 24 kHz.
  EXPECT_EQ(silent, 11);
  EXPECT_TRUE(tuning::KeyPitch(table, 0, 0.0, 440.0, rate).sounds);
  for (int note : {5, 60, 69, 81, 100, 116}) {
    SCOPED_TRACE(::testing::Message() << "played note " << note);
    const tuning::Pitch pitch = tuning::KeyPitch(table, note, 0.0, 440.0, rate);
    EXPECT_NEAR(Cents(PlayedHz(pitch, rate), 440.0 * std::pow(3.0, (note - 69) / 13.0)), 0.0, 0.01);
  }
}

TEST(ScaleTuning, AJustScaleOnTheWhiteKeysTakesTheMapsReferenceAndLeavesTheRestSilent) {
  Scale just;
  just.ratios = {9.0 / 8, 5.0 / 4, 4.0 / 3, 3.0 / 2, 5.0 / 3, 15.0 / 8, 2.0};
  const int x = KeyboardMap::kUnmapped;
  const KeyboardMap white{.size = 12,
                          .firstNote = 48,
                          .lastNote = 84,
                          .referenceNote = 60,
                          .referenceHz = 261.6255653,
                          .octaveDegree = 7,
                          .degrees = {0, x, 1, x, 2, 3, x, 4, x, 5, x, 6}};
  const tuning::KeyTable table = tuning::BuildKeyTable(just, &white);
  // Worked out by hand from 261.6255653 Hz and the ratios.
  const struct {
    int note;
    double hz;
  } sounding[] = {{48, 130.8127827}, {50, 147.1643805}, {52, 163.5159783}, {53, 174.4170435},
                  {55, 196.2191740}, {57, 218.0213044}, {59, 245.2739675}, {60, 261.6255653},
                  {62, 294.3287610}, {64, 327.0319566}, {65, 348.8340871}, {67, 392.4383479},
                  {69, 436.0426088}, {71, 490.5479349}, {72, 523.2511306}, {74, 588.6575219},
                  {76, 654.0639133}, {77, 697.6681741}, {79, 784.8766959}, {81, 872.0852177},
                  {83, 981.0958699}, {84, 1046.5022612}};
  bool expectSounds[128] = {};
  for (const auto& key : sounding) {
    expectSounds[key.note] = true;
    SCOPED_TRACE(::testing::Message() << "note " << key.note);
    for (double reference : {400.0, 440.0, 480.0}) {
      const tuning::Pitch pitch = tuning::KeyPitch(table, key.note, 0.0, reference, 48000.0);
      ASSERT_TRUE(pitch.sounds);
      EXPECT_NEAR(Cents(pitch.frequencyHz, key.hz), 0.0, 0.001);
    }
  }
  for (int note = 0; note < 128; ++note) {
    SCOPED_TRACE(::testing::Message() << "note " << note);
    EXPECT_EQ(tuning::KeyPitch(table, note, 0.0, 440.0, 48000.0).sounds, expectSounds[note]);
  }
  const tuning::Pitch a = tuning::KeyPitch(table, 69, 0.0, 440.0, 48000.0);
  EXPECT_NEAR(Cents(PlayedHz(a, 48000.0), 436.0426088), 0.0, 0.01);
}

TEST(ScaleTuning, AMapWhoseOctaveIsNotItsSizeRepeatsAsTheFormatsOwnListing) {
  // Twelve equal steps, a map of 4 keys whose repeats lie 7 degrees apart: the
  // format's own program lists keys 52..71 at these degrees.
  KeyboardMap map{
      .size = 4, .referenceNote = 60, .referenceHz = 261.625565, .octaveDegree = 7, .degrees = {0, 2, 4, 5}};
  const int listed[] = {-14, -12, -10, -9, -7, -5, -3, -2, 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 18, 19};
  const tuning::KeyTable table = tuning::BuildKeyTable(tuning::EqualTemperamentScale(), &map);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(::testing::Message() << "note " << 52 + i);
    const tuning::Pitch pitch = tuning::KeyPitch(table, 52 + i, 0.0, 440.0, 48000.0);
    ASSERT_TRUE(pitch.sounds);
    EXPECT_NEAR(Cents(pitch.frequencyHz, 261.625565), 100.0 * listed[i], 0.001);
  }
  // A formal octave of 0 is the scale's period; a map of size 0 steps through the degrees.
  map.octaveDegree = 0;
  const tuning::KeyTable periodic = tuning::BuildKeyTable(tuning::EqualTemperamentScale(), &map);
  EXPECT_NEAR(Cents(tuning::KeyPitch(periodic, 64, 0.0, 440.0, 48000.0).frequencyHz, 261.625565), 1200.0,
              0.001);
  EXPECT_NEAR(Cents(tuning::KeyPitch(periodic, 59, 0.0, 440.0, 48000.0).frequencyHz, 261.625565), -700.0,
              0.001);
  const KeyboardMap linear{.referenceNote = 57, .referenceHz = 220.0, .degrees = {}};
  const tuning::KeyTable steps = tuning::BuildKeyTable(tuning::EqualTemperamentScale(), &linear);
  for (int note : {0, 45, 57, 60, 100, 127})
    EXPECT_NEAR(Cents(tuning::KeyPitch(steps, note, 0.0, 415.0, 48000.0).frequencyHz,
                      tuning::NoteFrequency(note, 0.0, 440.0)),
                0.0, 0.001)
        << "note " << note;
}

TEST(ScaleTuning, AShortMapLeavesHighKeysSilentAndNoKeyReadsOutsideTheTable) {
  // Keys 7..11 of each repeat left out.
  const KeyboardMap shortMap{.size = 12,
                             .referenceNote = 60,
                             .referenceHz = 261.625565,
                             .octaveDegree = 12,
                             .degrees = {0, 1, 2, 3, 4, 5, 6}};
  const tuning::KeyTable table = tuning::BuildKeyTable(tuning::EqualTemperamentScale(), &shortMap);
  for (int note = 0; note < 128; ++note) {
    SCOPED_TRACE(::testing::Message() << "note " << note);
    const tuning::Pitch pitch = tuning::KeyPitch(table, note, 0.0, 440.0, 48000.0);
    const bool inMap = (note - 60 + 120) % 12 < 7;
    ASSERT_EQ(pitch.sounds, inMap);
    if (inMap) {
      EXPECT_NEAR(Cents(pitch.frequencyHz, tuning::NoteFrequency(note, 0.0, 440.0)), 0.0, 0.001);
    } else {
      EXPECT_EQ(pitch.increment, 0.0);
    }
  }
  for (int note : {-1, 128, 1000, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(::testing::Message() << "note " << note);
    EXPECT_FALSE(tuning::KeyPitch(table, note, 0.0, 440.0, 48000.0).sounds);
    EXPECT_FALSE(tuning::KeyPitch(tuning::EqualTemperamentKeys(), note, 0.0, 440.0, 48000.0).sounds);
  }
}

TEST(ScaleTuning, AFrequencyThatIsNotFiniteBelowOneHertzOrFromTheNyquistFrequencyUpIsSilent) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double referenceHz;
    double rate;
    bool sounds;
  } cases[] = {
      {1.0, 48000.0, true},      {0.999, 48000.0, false},   {0.0, 48000.0, false}, {-440.0, 48000.0, false},
      {23999.99, 48000.0, true}, {24000.0, 48000.0, false}, {inf, 48000.0, false}, {nan, 48000.0, false},
      {440.0, inf, false},       {440.0, nan, false},       {440.0, 0.0, false},
  };
  KeyboardMap map;  // note 69 is its reference
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.referenceHz << " Hz at " << c.rate);
    map.referenceHz = c.referenceHz;
    const tuning::KeyTable table = tuning::BuildKeyTable(tuning::EqualTemperamentScale(), &map);
    const tuning::Pitch pitch = tuning::KeyPitch(table, 69, 0.0, 440.0, c.rate);
    EXPECT_EQ(pitch.sounds, c.sounds);
    if (!c.sounds) {
      EXPECT_EQ(pitch.increment, 0.0);
    }
  }
  // A degree too large for a double: its keys, and nothing else, fall silent.
  const tuning::KeyTable huge =
      tuning::BuildKeyTable(FromCents({2.0e6, 700.0, 1200.0}), nullptr);  // degree 1 is infinite
  for (int note = 55; note < 70; ++note) {
    SCOPED_TRACE(::testing::Message() << "note " << note);
    const tuning::Pitch pitch = tuning::KeyPitch(huge, note, 0.0, 440.0, 48000.0);
    EXPECT_EQ(pitch.sounds, (note - 60 + 30) % 3 != 1);
  }
}

}  // namespace
