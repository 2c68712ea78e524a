// What a listener measures of one pool voice's steady sound: every note's
// pitch in cents from its rising zero crossings over seconds, each waveform's
// shape, and its level in dBFS.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/poly_voice_fixture.h"
#include "tests/support/pitch.h"

namespace {

using poly_test::Db;
using poly_test::Peak;
using poly_test::PlayNote;
using poly_test::Settings;
using poly_test::Stereo;

constexpr double kToleranceCents = 0.01;

double Cents(double hz, double referenceHz) { return 1200.0 * std::log2(hz / referenceHz); }

double MeasuredCents(const std::vector<float>& x, double rate, double referenceHz) {
  return Cents(EstimatePitchHz(x, rate, 0, x.size()), referenceHz);
}

TEST(PolyVoicePitch, EveryNoteIsWithinAHundredthOfACentAtEachReferenceAndRate) {
  int silent = 0;
  for (double rate : {48000.0, 22050.0}) {
    for (double reference : {415.0, 440.0, 442.0}) {
      for (int note : {0, 24, 60, 69, 96, 108, 127}) {
        SCOPED_TRACE(::testing::Message() << "note " << note << " A4 " << reference << " rate " << rate);
        PolyVoiceSettings s = Settings(kWaveSine, rate);
        s.referenceHz = reference;
        const Stereo out = PlayNote(s, note, static_cast<int>(4 * rate));
        if (reference * std::exp2((note - 69) / 12.0) >= rate / 2) {
          EXPECT_TRUE(poly_test::AllZero(out.left));
          ++silent;
          continue;
        }
        EXPECT_NEAR(MeasuredCents(out.left, rate, reference), 100.0 * (note - 69), kToleranceCents);
      }
    }
  }
  EXPECT_EQ(silent, 3);  // note 127 at 22050 Hz, at each reference
}

TEST(PolyVoicePitch, Osc2TuneBendAndTheLfoMoveThePitchByTheirCents) {
  struct Case {
    double tuneCents, bend, lfoSemitones;
  };
  const Case cases[] = {{-2400, 0, 0}, {-1200, 0, 0}, {-7.5, 0, 0}, {1.5, 0, 0}, {700, 0, 0},
                        {2400, 0, 0},  {0, 2, 0},     {0, -0.5, 0}, {0, 0, 1},   {300, 1, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "tune " << c.tuneCents << " bend " << c.bend << " lfo " << c.lfoSemitones);
    PolyVoiceSettings s = Settings(kWaveSawtooth);
    s.level[0] = 0.0f;
    s.waveform[1] = kWaveSine;
    s.level[1] = 1.0f;
    s.osc2TuneCents = c.tuneCents;
    const int frames = 4 * 48000;
    const std::vector<double> lfo(frames, std::exp2(c.lfoSemitones / 12.0));
    const Stereo out = PlayNote(s, 60, frames, c.bend, lfo);
    EXPECT_NEAR(MeasuredCents(out.left, 48000.0, 440.0),
                -900.0 + c.tuneCents + 100.0 * (c.bend + c.lfoSemitones), kToleranceCents);
  }
}

// Oscillator 1 plays a high note alone; oscillator 2, taken out of range by its
// tune, the bend or the LFO, adds nothing to it.
TEST(PolyVoicePitch, AnOscillatorOutOfRangeIsSilentAndTheOtherPlaysOn) {
  struct Case {
    int note;
    double tuneCents, bend, lfoRatio;
  };
  const Case cases[] = {
      {120, 2400, 0, 1},     // 33 kHz
      {108, 2400, 0, 1.5},   // the LFO takes 16.7 kHz to 25 kHz
      {0, -2400, -24, 1},    // 0.51 Hz, oscillator 1 at 2.04 Hz
      {0, -1200, -24, 0.5},  // the LFO takes 1.02 Hz to 0.51 Hz, oscillator 1 to 1.02 Hz
      {0, -300, 0, 0.125},   // the LFO takes 6.9 Hz to 0.86 Hz, oscillator 1 to 1.02 Hz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "note " << c.note << " tune " << c.tuneCents << " bend " << c.bend);
    PolyVoiceSettings alone = Settings(kWaveSawtooth);
    alone.osc2TuneCents = c.tuneCents;
    alone.pan[0] = -1.0f;  // oscillator 1 on channel 1 only
    alone.pan[1] = 1.0f;   // oscillator 2 on channel 2 only
    alone.level[1] = 1.0f;
    const std::vector<double> lfo(48000, c.lfoRatio);
    const Stereo out = PlayNote(alone, c.note, 48000, c.bend, lfo);
    EXPECT_TRUE(poly_test::AllZero(out.right));
    // Oscillator 1 stays in range in every case.
    EXPECT_GT(Peak(out.left), 0.1f);
  }
}

// The sawtooth's samples a quarter second after the attack, with its peak.
struct Steady {
  std::vector<float> x;
  float peak;
};

Steady SteadyWave(const PolyVoiceSettings& s, int note = 69) {
  const Stereo out = PlayNote(s, note, 48000);
  Steady steady{std::vector<float>(out.left.begin() + 12000, out.left.end()), 0.0f};
  steady.peak = Peak(steady.x);
  return steady;
}

TEST(PolyVoiceShape, TheSawtoothRisesEvenlyFromMinusItsPeakToItsPeakOncePerCycle) {
  const Steady saw = SteadyWave(Settings(kWaveSawtooth));
  std::vector<float> rises;
  for (size_t i = 1; i < saw.x.size(); ++i) {
    if (saw.x[i] > saw.x[i - 1]) rises.push_back(saw.x[i] - saw.x[i - 1]);
  }
  std::nth_element(rises.begin(), rises.begin() + static_cast<long>(rises.size() / 2), rises.end());
  const float step = rises[rises.size() / 2];
  EXPECT_NEAR(step, 2.0f * saw.peak * 440.0f / 48000.0f, 0.02f * step);
  int falls = 0;
  float lowest = 0.0f, highest = 0.0f;
  for (size_t i = 1; i < saw.x.size(); ++i) {
    const float d = saw.x[i] - saw.x[i - 1];
    if (d < 0.0f) {
      ++falls;
      EXPECT_NEAR(d, -2.0f * saw.peak + step, 1.5f * step);
    } else {
      EXPECT_NEAR(d, step, 1e-5f * saw.peak) << "frame " << i;
    }
    lowest = std::min(lowest, saw.x[i]);
    highest = std::max(highest, saw.x[i]);
  }
  EXPECT_NEAR(falls, 440.0 * saw.x.size() / 48000.0, 1.0);
  EXPECT_NEAR(lowest, -saw.peak, step);
  EXPECT_NEAR(highest, saw.peak, step);
  // A note starts at phase 0, at the bottom: its first frames are below zero.
  const Stereo start = PlayNote(Settings(kWaveSawtooth), 69, 8);
  EXPECT_LT(start.left[0], 0.0f);
  EXPECT_LT(start.left[1], 0.0f);
}

TEST(PolyVoiceShape, TriangleAndSineAreAtTheNotesPitchAndPeakAtTheSawtoothsLevel) {
  const float sawPeak = SteadyWave(Settings(kWaveSawtooth)).peak;
  for (int waveform : {kWaveTriangle, kWaveSine}) {
    SCOPED_TRACE(waveform);
    const Steady wave = SteadyWave(Settings(waveform));
    EXPECT_NEAR(wave.peak / sawPeak, 1.0, 1e-3);
    float lowest = 0.0f;
    for (float v : wave.x) lowest = std::min(lowest, v);
    EXPECT_NEAR(lowest / sawPeak, -1.0, 1e-3);
    EXPECT_NEAR(MeasuredCents(wave.x, 48000.0, 440.0), 0.0, kToleranceCents);
  }
}

// High for all but the first pulseWidth / 2 of each cycle, as classic.
TEST(PolyVoiceShape, PulseWidthSetsTheDutyCycle) {
  const float sawPeak = SteadyWave(Settings(kWaveSawtooth)).peak;
  for (float width : {1.0f, 0.5f, 0.2f}) {
    SCOPED_TRACE(width);
    PolyVoiceSettings s = Settings(kWavePulse);
    s.pulseWidth[0] = width;
    const Steady pulse = SteadyWave(s, 57);  // 220 Hz: 218 frames a cycle
    size_t high = 0;
    for (float v : pulse.x) {
      EXPECT_NEAR(std::fabs(v), sawPeak, 1e-3f * sawPeak);
      high += v > 0.0f;
    }
    EXPECT_NEAR(static_cast<double>(high) / pulse.x.size(), 1.0 - width / 2.0, 0.005);
  }
}

// The duty cycle of each cycle, from its high frames.
std::vector<double> DutyCycles(const std::vector<float>& x) {
  std::vector<double> duties;
  size_t cycleStart = 0, high = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] > 0.0f && x[i] < 0.0f) {  // a cycle starts low
      if (cycleStart > 0) duties.push_back(static_cast<double>(high) / (i - cycleStart));
      cycleStart = i;
      high = 0;
    }
    high += x[i] > 0.0f;
  }
  return duties;
}

// The modulator moves the falling point between half the cycle and half plus depth / 2.
TEST(PolyVoiceShape, PwmSweepsTheDutyCycleAtItsRateAndDepth) {
  struct Case {
    float depth;
    double lowest, highest;
  };
  for (const Case& c : {Case{0.0f, 0.5, 0.5}, Case{1.0f, 0.0, 0.5}, Case{0.5f, 0.25, 0.5}}) {
    SCOPED_TRACE(c.depth);
    PolyVoiceSettings s = Settings(kWavePwm);
    s.pwmDepth[0] = c.depth;
    s.pwmRate[0] = 2.0f;
    const Stereo out = PlayNote(s, 45, 48000);  // 110 Hz, a second: two sweeps
    const std::vector<double> duties = DutyCycles(out.left);
    ASSERT_GT(duties.size(), 100u);
    EXPECT_NEAR(*std::min_element(duties.begin(), duties.end()), c.lowest, 0.02);
    EXPECT_NEAR(*std::max_element(duties.begin(), duties.end()), c.highest, 0.02);
  }
}

TEST(PolyVoiceShape, NoiseIsUniformBetweenItsPeaksAndReproducibleFromTheSeed) {
  const float sawPeak = SteadyWave(Settings(kWaveSawtooth)).peak;
  PolyVoiceSettings s = Settings(kWaveNoise);
  s.waveform[1] = kWaveNoise;
  s.level[1] = 1.0f;
  s.pan[0] = -1.0f;
  s.pan[1] = 1.0f;
  const Stereo a = PlayNote(s, 60, 48000, 0.0, {}, 127, 7);
  const Stereo again = PlayNote(s, 60, 48000, 0.0, {}, 127, 7);
  const Stereo other = PlayNote(s, 60, 48000, 0.0, {}, 127, 8);
  EXPECT_EQ(a.left, again.left);
  EXPECT_EQ(a.right, again.right);
  EXPECT_NE(a.left, other.left);
  EXPECT_NE(a.left, a.right);  // each oscillator its own stream
  for (const std::vector<float>* x : {&a.left, &a.right}) {
    double sum = 0.0, squares = 0.0;
    for (size_t i = 1000; i < x->size(); ++i) {
      sum += (*x)[i];
      squares += (*x)[i] * (*x)[i];
    }
    const double n = x->size() - 1000.0;
    EXPECT_NEAR(sum / n / sawPeak, 0.0, 0.02);
    EXPECT_NEAR(std::sqrt(squares / n) / sawPeak, 1.0 / std::sqrt(3.0), 0.01);
    EXPECT_NEAR(Peak(*x) / sawPeak, 1.0, 1e-3);
  }
}

TEST(PolyVoiceLevel, TwoCentredSawtoothsAtFullVelocityPeakAtMinus12DbfsOnEachOutput) {
  PolyVoiceSettings s = Settings(kWaveSawtooth);
  s.level[1] = 1.0f;
  const Stereo out = PlayNote(s, 60, 48000);
  EXPECT_NEAR(Db(Peak(out.left)), -12.0, 1.0);
  EXPECT_NEAR(Db(Peak(out.right)), -12.0, 1.0);
}

TEST(PolyVoiceLevel, VelocityAndPanScaleTheLevel) {
  struct Case {
    int velocity;
    double amount;
    float pan;
    double channel1Db, channel2Db;  // from full velocity, centred
  };
  const double kSilent = -1000.0;
  const Case cases[] = {
      {64, 1.0, 0.0f, Db(64 / 127.0), Db(64 / 127.0)},
      {64, 0.0, 0.0f, 0.0, 0.0},
      {1, 0.5, 0.0f, Db(0.5 + 0.5 / 127), Db(0.5 + 0.5 / 127)},
      {127, 1.0, -1.0f, 0.0, kSilent},
      {127, 1.0, 1.0f, kSilent, 0.0},
      {127, 1.0, 0.5f, Db(0.5), 0.0},
      {127, 1.0, -0.25f, 0.0, Db(0.75)},
  };
  const float full = Peak(PlayNote(Settings(kWaveSawtooth), 60, 24000).left);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "velocity " << c.velocity << " amount " << c.amount << " pan " << c.pan);
    PolyVoiceSettings s = Settings(kWaveSawtooth);
    s.velocityAmount = c.amount;
    s.pan[0] = c.pan;
    const Stereo out = PlayNote(s, 60, 24000, 0.0, {}, c.velocity);
    const double expected[2] = {c.channel1Db, c.channel2Db};
    const std::vector<float>* channels[2] = {&out.left, &out.right};
    for (int ch = 0; ch < 2; ++ch) {
      if (expected[ch] == kSilent) {
        EXPECT_TRUE(poly_test::AllZero(*channels[ch])) << "channel " << ch + 1;
      } else {
        EXPECT_NEAR(Db(Peak(*channels[ch]) / full), expected[ch], 0.01) << "channel " << ch + 1;
      }
    }
  }
}

}  // namespace
