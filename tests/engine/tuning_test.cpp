// Equal temperament as a listener hears it: a sine played from each note's
// phase increment for four seconds, its pitch measured from the rising zero
// crossings and given in cents from A4. Every note below the Nyquist frequency
// must be within 0.01 cents of 100 cents a semitone; a note the rate cannot
// carry must be silent.

#include "engine/tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/pitch.h"

namespace {

constexpr double kToleranceCents = 0.01;

// Four seconds of a sine stepped by the increment, as an oscillator would play it.
std::vector<float> PlaySine(double increment, double sampleRate) {
  std::vector<float> samples(static_cast<size_t>(4 * sampleRate));
  double phase = 0.0;
  for (float& sample : samples) {
    sample = static_cast<float>(std::sin(2.0 * M_PI * phase));
    phase += increment;
    phase -= std::floor(phase);
  }
  return samples;
}

// Cents above the reference A4 of the tone played from the pitch's increment.
double MeasuredCents(const tuning::Pitch& pitch, double referenceHz, double sampleRate) {
  const std::vector<float> samples = PlaySine(pitch.increment, sampleRate);
  const double hz = EstimatePitchHz(samples, sampleRate, 0, samples.size());
  return 1200.0 * std::log2(hz / referenceHz);
}

TEST(Tuning, EveryNoteIsWithinAHundredthOfACentAtEachReferenceAndRate) {
  const int notes[] = {0, 24, 60, 69, 96, 108, 127};
  int measured = 0, silent = 0;
  for (double rate : {48000.0, 22050.0}) {
    for (double reference : {415.0, 440.0, 442.0}) {
      for (int note : notes) {
        SCOPED_TRACE(::testing::Message() << "note " << note << " A4 " << reference << " rate " << rate);
        const tuning::Pitch pitch = tuning::NotePitch(note, 0.0, reference, rate);
        if (pitch.frequencyHz >= rate / 2) {
          EXPECT_FALSE(pitch.sounds);
          EXPECT_EQ(pitch.increment, 0.0);
          ++silent;
          continue;
        }
        ASSERT_TRUE(pitch.sounds);
        EXPECT_NEAR(MeasuredCents(pitch, reference, rate), 100.0 * (note - 69), kToleranceCents);
        ++measured;
      }
    }
  }
  // At 22050 Hz note 127 (about 12.5 kHz) is the only one past the Nyquist frequency.
  EXPECT_EQ(silent, 3);
  EXPECT_EQ(measured, 39);
}

TEST(Tuning, BendMovesThePitchBySemitones) {
  struct Case {
    int note;
    double bend;
  };
  const Case cases[] = {{60, 2.0}, {60, -2.0}, {69, 0.5}, {24, -12.0}, {96, 1.0 / 3.0}, {0, 7.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "note " << c.note << " bend " << c.bend);
    const tuning::Pitch pitch = tuning::NotePitch(c.note, c.bend, 440.0, 48000.0);
    ASSERT_TRUE(pitch.sounds);
    EXPECT_NEAR(MeasuredCents(pitch, 440.0, 48000.0), 100.0 * (c.note - 69 + c.bend), kToleranceCents);
  }
}

TEST(Tuning, TheReferenceIsClampedAndANaNOneIsTheStartValue) {
  struct Case {
    double given, used;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{399.0, 400.0}, {500.0, 480.0}, {-inf, 400.0},
                        {inf, 480.0},   {NAN, 440.0},   {432.0, 432.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "A4 " << c.given);
    const tuning::Pitch pitch = tuning::NotePitch(69, 0.0, c.given, 48000.0);
    EXPECT_NEAR(MeasuredCents(pitch, c.used, 48000.0), 0.0, kToleranceCents);
  }
}

TEST(Tuning, WhatCannotBePlayedIsSilent) {
  struct Case {
    double note, bend, rate;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {127, 12.0, 48000.0},  // above the Nyquist frequency
      {0, -48.0, 48000.0},   // about 0.5 Hz
      {NAN, 0.0, 48000.0},  {60, NAN, 48000.0}, {60, inf, 48000.0}, {60, -inf, 48000.0},
      {60, 0.0, NAN},       {60, 0.0, inf},     {60, 0.0, 0.0},     {60, 0.0, -48000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "note " << c.note << " bend " << c.bend << " rate " << c.rate);
    const tuning::Pitch pitch = tuning::NotePitch(c.note, c.bend, 440.0, c.rate);
    EXPECT_FALSE(pitch.sounds);
    EXPECT_EQ(pitch.increment, 0.0);
  }
  // The edges: just above 1 Hz sounds, just below does not, nor the Nyquist frequency itself.
  EXPECT_TRUE(tuning::NotePitch(69 - 12 * std::log2(440.0 / 1.001), 0.0, 440.0, 48000.0).sounds);
  EXPECT_FALSE(tuning::NotePitch(69 - 12 * std::log2(440.0 / 0.999), 0.0, 440.0, 48000.0).sounds);
  EXPECT_FALSE(tuning::NotePitch(69, 0.0, 440.0, 880.0).sounds);
}

}  // namespace
