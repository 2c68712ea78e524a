// The band-limited oscillator as a listener's analyser hears it, at 48 kHz:
// held notes' energy outside the harmonics, every harmonic below 19 kHz against
// the naive wave's own Fourier series (level and phase), the low harmonics of the
// pool voice's naive oscillator at the same phase, the pitch, a moving pitch
// across the tables' switches, a pitch that rises inside one call, and a moving
// pulse width.

#include "engine/band_limited_oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "engine/fft.h"
#include "engine/poly_oscillator.h"
#include "engine/waveform_codes.h"
#include "tests/support/spectrum.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kSecond = 48000;

double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct Wave {
  const char* name;
  BandLimitedShape shape;
  double width;  // the pulse's
};
constexpr Wave kWaves[] = {{"sawtooth", BandLimitedShape::kSawtooth, 0.0},
                           {"triangle", BandLimitedShape::kTriangle, 0.0},
                           {"pulse 1/2", BandLimitedShape::kPulse, 0.5},
                           {"pulse 1/4", BandLimitedShape::kPulse, 0.25}};

// The naive wave at a phase, as the header describes it; a point on an edge is
// the edge's midpoint, which is what the Fourier series converges to there.
double Naive(const Wave& wave, double phase) {
  switch (wave.shape) {
    case BandLimitedShape::kSawtooth:
      return phase == 0.0 ? 0.0 : 2.0 * phase - 1.0;
    case BandLimitedShape::kTriangle:
      return phase < 0.25 ? 4.0 * phase : (phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0);
    case BandLimitedShape::kPulse:
      return phase == 0.0 || phase == wave.width ? 0.0 : (phase < wave.width ? -1.0 : 1.0);
  }
  return 0.0;
}

// The naive wave's Fourier series, A_k with wave = sum Re(A_k e^(i 2 pi k phase)),
// from a transform of 2^20 points of one period (error near 1e-6 of each partial).
std::vector<std::complex<double>> FourierSeries(const Wave& wave) {
  const int size = 1 << 20;
  std::vector<std::complex<double>> x(size);
  for (int n = 0; n < size; ++n) x[n] = Naive(wave, static_cast<double>(n) / size);
  Fft(x, -1);
  for (auto& c : x) c *= 2.0 / size;
  return x;
}

std::vector<float> Render(const Wave& wave, const std::vector<double>& increments, int piece = 0) {
  const std::vector<double> widths(increments.size(), wave.width);
  std::vector<double> out(increments.size());
  BandLimitedOscillator oscillator;
  const int frames = static_cast<int>(increments.size());
  for (int i = 0; i < frames;) {
    const int n = piece > 0 ? std::min(piece + i % 7, frames - i) : frames;
    oscillator.Render(wave.shape, &increments[i], &widths[i], &out[i], n);
    i += n;
  }
  return std::vector<float>(out.begin(), out.end());
}

std::vector<double> Held(double hz, int frames = kSecond) { return std::vector<double>(frames, hz / kRate); }

// A vibrato of +-depth semitones at rate Hz around a note, for one second.
std::vector<double> Vibrato(double note, double depth, double rate) {
  std::vector<double> inc(kSecond);
  for (int n = 0; n < kSecond; ++n)
    inc[n] = NoteHz(note + depth * std::sin(2.0 * M_PI * rate * n / kRate)) / kRate;
  return inc;
}

// Energy in [lowHz, highHz] against all energy, in dB.
double BandDb(const std::vector<double>& power, double lowHz, double highHz) {
  const double binHz = kRate / static_cast<double>(2 * (power.size() - 1));
  double band = 0.0, all = 0.0;
  for (size_t k = 0; k < power.size(); ++k) {
    all += power[k];
    const double hz = static_cast<double>(k) * binHz;
    if (hz >= lowHz && hz <= highHz) band += power[k];
  }
  return 10.0 * std::log10(band / all);
}

// The gaps a slow vibrato of +-depth semitones around a note leaves free: below
// its fundamental and between its first three harmonics, 100 Hz clear of their
// swing (where its sidebands have faded). Aliasing and clicks land there; a clean
// sweep leaves them at the float floor.
double WorstGapDb(const std::vector<float>& samples, double note, double depth) {
  const std::vector<double> power = PowerSpectrum(samples);
  const double low = NoteHz(note - depth), high = NoteHz(note + depth), clear = 100.0;
  double worst = BandDb(power, 20.0, low - clear);
  for (int k = 1; k <= 2; ++k)
    worst = std::max(worst, BandDb(power, k * high + clear, (k + 1) * low - clear));
  return worst;
}

double LargestStep(const std::vector<float>& samples) {
  double largest = 0.0;
  for (size_t n = 1; n < samples.size(); ++n)
    largest = std::max(largest, std::abs(static_cast<double>(samples[n]) - samples[n - 1]));
  return largest;
}

TEST(BandLimitedOscillator, HeldNotesCarryNothingButTheirHarmonics) {
  // The naive sawtooth measures -12.5 dB at note 96 and -9.1 dB at 108.
  for (const Wave& wave : kWaves) {
    for (const int note : {60, 96, 108, 120}) {
      SCOPED_TRACE(testing::Message() << wave.name << " note " << note);
      const double db = NonHarmonicDb(Render(wave, Held(NoteHz(note))), kRate, NoteHz(note));
      std::printf("%-10s note %3d: non-harmonic %.1f dB\n", wave.name, note, db);
      EXPECT_LT(db, -135.0);
    }
  }
}

TEST(BandLimitedOscillator, EveryHarmonicBelow19kHzHasTheNaiveWavesLevelAndPhase) {
  for (const Wave& wave : kWaves) {
    const std::vector<std::complex<double>> ideal = FourierSeries(wave);
    for (const int note : {60, 96, 108}) {
      SCOPED_TRACE(testing::Message() << wave.name << " note " << note);
      const double hz = NoteHz(note);
      const std::vector<float> samples = Render(wave, Held(hz));
      double worstDb = 0.0;
      for (int k = 1; k * hz < 19000.0; ++k) {
        if (std::abs(ideal[k]) < 1e-3 * std::abs(ideal[1])) continue;  // below -60 dB re the fundamental
        SCOPED_TRACE(k);
        const std::complex<double> heard = ComponentAt(samples, kRate, k * hz);
        const double db = 20.0 * std::log10(std::abs(heard) / std::abs(ideal[k]));
        EXPECT_NEAR(db, 0.0, 0.01);
        EXPECT_NEAR(std::arg(heard / ideal[k]), 0.0, 1e-3);
        if (std::abs(db) > std::abs(worstDb)) worstDb = db;
      }
      std::printf("%-10s note %3d: worst harmonic below 19 kHz %+.5f dB\n", wave.name, note, worstDb);
      // The mean: the pulse's duty cycle, none for the others.
      EXPECT_NEAR(std::real(ComponentAt(samples, kRate, 0.0)) / 2.0, std::real(ideal[0]) / 2.0, 1e-4);
    }
  }
}

TEST(BandLimitedOscillator, ThePoolVoicesNaiveOscillatorsLowHarmonicsAreHeardAlike) {
  struct Twin {
    int waveform;
    double pulseWidth;  // the row's: the pulse is low for half of it
    Wave wave;
  };
  const Twin twins[] = {{kWaveSawtooth, 1.0, kWaves[0]},
                        {kWaveTriangle, 1.0, kWaves[1]},
                        {kWavePulse, 1.0, kWaves[2]},
                        {kWavePulse, 0.5, kWaves[3]}};
  for (const Twin& twin : twins) {
    for (const int note : {60, 96}) {
      SCOPED_TRACE(testing::Message() << twin.wave.name << " note " << note);
      const PolyOscillatorPlan plan =
          PlanOscillator(twin.waveform, note, 0.0, 440.0, kRate, twin.pulseWidth, 0, 0);
      PolyOscillatorState state = StartOscillator(1);
      std::vector<double> naive(kSecond);
      for (int n = 0; n < kSecond; n += kPolyRunLength)
        RenderOscillator(state, plan, nullptr, &naive[n], kPolyRunLength);
      const std::vector<float> naiveSamples(naive.begin(), naive.end());
      const std::vector<float> samples = Render(twin.wave, Held(plan.frequencyHz));
      for (int k = 1; k <= 4 && k * plan.frequencyHz < 19000.0; ++k) {
        SCOPED_TRACE(k);
        const std::complex<double> expected = ComponentAt(naiveSamples, kRate, k * plan.frequencyHz);
        if (std::abs(expected) < 1e-3) continue;
        const std::complex<double> heard = ComponentAt(samples, kRate, k * plan.frequencyHz);
        EXPECT_NEAR(20.0 * std::log10(std::abs(heard) / std::abs(expected)), 0.0, 0.01);
        EXPECT_NEAR(std::arg(heard / expected), 0.0, 1e-3);
      }
    }
  }
}

TEST(BandLimitedOscillator, ThePitchIsTheIncrementsToAThousandthOfACent) {
  for (const int note : {24, 60, 96, 108, 120}) {
    SCOPED_TRACE(note);
    const double hz = NoteHz(note);
    const std::vector<float> samples = Render(kWaves[0], Held(hz, 2 * kSecond));
    const std::vector<float> first(samples.begin(), samples.begin() + kSecond);
    const std::vector<float> second(samples.begin() + kSecond, samples.end());
    // How far the fundamental's phase moved in a second beyond the whole cycles.
    const double moved = std::arg(ComponentAt(second, kRate, hz) / ComponentAt(first, kRate, hz));
    const double expected = std::remainder(2.0 * M_PI * hz, 2.0 * M_PI);
    const double heardHz = hz + std::remainder(moved - expected, 2.0 * M_PI) / (2.0 * M_PI);
    EXPECT_NEAR(1200.0 * std::log2(heardHz / hz), 0.0, 0.001);
  }
}

TEST(BandLimitedOscillator, VibratoAcrossTheTablesNeitherStepsNorClicks) {
  // Around each note the vibrato crosses two of the tables' switches, six times.
  for (const Wave& wave : kWaves) {
    for (const double note : {72.0, 84.0, 96.0, 106.0}) {
      SCOPED_TRACE(testing::Message() << wave.name << " note " << note);
      const std::vector<float> samples = Render(wave, Vibrato(note, 2.0, 1.5), 64);
      const double gapDb = WorstGapDb(samples, note, 2.0);
      std::printf("%-10s vibrato around %3.0f: worst gap %.1f dB\n", wave.name, note, gapDb);
      EXPECT_LT(gapDb, -130.0);
      // The wave's own largest step at the pitches the vibrato passes, a tenth of a semitone apart.
      double own = 0.0;
      for (int tenth = -20; tenth <= 20; ++tenth)
        own = std::max(own, LargestStep(Render(wave, Held(NoteHz(note + tenth / 10.0), kSecond / 10))));
      EXPECT_LE(LargestStep(samples), own * 1.005);
    }
  }
}

TEST(BandLimitedOscillator, APitchThatRisesWithinOneCallNeverTakesATablePastTheNyquistFrequency) {
  // A second at note 84, then a second at note 98 in the same call: a table
  // chosen for the first would put partials of the second above 24 kHz.
  for (const Wave& wave : kWaves) {
    SCOPED_TRACE(wave.name);
    std::vector<double> inc = Held(NoteHz(84), 2 * kSecond);
    for (int n = kSecond; n < 2 * kSecond; ++n) inc[n] = NoteHz(98) / kRate;
    const std::vector<float> samples = Render(wave, inc);
    const std::vector<float> second(samples.begin() + kSecond, samples.end());
    EXPECT_LT(NonHarmonicDb(second, kRate, NoteHz(98)), -130.0);
  }
}

TEST(BandLimitedOscillator, AMovingPulseWidthAddsNoAliasing) {
  const double note = 96.0, hz = NoteHz(note);
  std::vector<double> widths(kSecond), out(kSecond);
  for (int n = 0; n < kSecond; ++n) widths[n] = 0.5 + 0.4 * std::sin(2.0 * M_PI * 0.7 * n / kRate);
  const std::vector<double> inc = Held(hz);
  BandLimitedOscillator oscillator;
  oscillator.Render(BandLimitedShape::kPulse, inc.data(), widths.data(), out.data(), kSecond);
  const std::vector<double> power = PowerSpectrum(std::vector<float>(out.begin(), out.end()));
  // Each harmonic's level swings with the width, which spreads it by tens of hertz.
  double worst = BandDb(power, 100.0, hz - 200.0);
  for (int k = 1; k <= 8; ++k) worst = std::max(worst, BandDb(power, k * hz + 200.0, (k + 1) * hz - 200.0));
  EXPECT_LT(worst, -130.0);
}

TEST(BandLimitedOscillator, ARenderSplitAnywhereGivesTheSameSamples) {
  std::vector<double> glide(kSecond);
  for (int n = 0; n < kSecond; ++n) glide[n] = NoteHz(24.0 + 96.0 * n / kSecond) / kRate;
  for (const Wave& wave : kWaves) {
    SCOPED_TRACE(wave.name);
    EXPECT_EQ(Render(wave, glide), Render(wave, glide, 1));
  }
}

TEST(BandLimitedOscillator, EdgesOfWidthAndPitch) {
  const std::vector<double> inc = Held(NoteHz(60), 256);
  std::vector<double> out(256);
  BandLimitedOscillator oscillator;
  struct Case {
    double width;
    double level;
  };
  // A pulse with no low part, or no high part, is a constant; a width outside 0..1 is clamped.
  for (const Case c : {Case{0.0, 1.0}, Case{-0.5, 1.0}, Case{1.0, -1.0}, Case{1.5, -1.0}}) {
    SCOPED_TRACE(c.width);
    const std::vector<double> widths(256, c.width);
    oscillator.Render(BandLimitedShape::kPulse, inc.data(), widths.data(), out.data(), 256);
    for (const double v : out) ASSERT_EQ(v, c.level);
  }
  // Frames at or above the Nyquist frequency, or going backwards, are silent and
  // hold the phase.
  std::vector<double> odd = inc;
  for (int n = 100; n < 110; ++n) odd[n] = 0.5;
  for (int n = 110; n < 120; ++n) odd[n] = -inc[n];
  oscillator.SetPhase(0.0);
  oscillator.Render(BandLimitedShape::kSawtooth, odd.data(), nullptr, out.data(), 256);
  for (int n = 100; n < 120; ++n) EXPECT_EQ(out[n], 0.0);
  EXPECT_NE(out[99], 0.0);
  EXPECT_NEAR(oscillator.Phase(), std::fmod(236 * inc[0], 1.0), 1e-12);
}

}  // namespace
