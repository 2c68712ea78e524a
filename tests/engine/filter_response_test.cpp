// The filters' responses at resonance 0, measured from rendered sines: the
// gain of each sine's own frequency after the filter, against the same sine
// unfiltered.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/filter_cutoff.h"
#include "tests/engine/filter_fixture.h"

namespace {

double GainDb(FilterKind kind, double sampleRate, double cutoffHz, double frequency) {
  const size_t settle = static_cast<size_t>(0.3 * sampleRate);
  const std::vector<double> input =
      Sine(frequency, 0.5, sampleRate, settle + static_cast<size_t>(sampleRate));
  const std::vector<double> output = AnyFilter(kind, sampleRate, 0.0).Filtered(input, cutoffHz);
  return Db(AmplitudeAt(output, frequency, sampleRate, settle) /
            AmplitudeAt(input, frequency, sampleRate, settle));
}

// The analog prototype at w, the frequency over the cutoff: Butterworth for the
// two-pole types, four equal poles for the ladder.
double PrototypeDb(FilterKind kind, double w) {
  const double w4 = w * w * w * w;
  switch (kind) {
    case FilterKind::kLowPass12:
      return -10.0 * std::log10(1.0 + w4);
    case FilterKind::kBandPass12:
      return 10.0 * std::log10(w * w / (1.0 + w4));
    case FilterKind::kHighPass12:
      return 10.0 * std::log10(w4 / (1.0 + w4));
    case FilterKind::kLowPass24:
      return -40.0 * std::log10(1.0 + w * w);
  }
  return 0.0;
}

constexpr FilterKind kKinds[] = {FilterKind::kLowPass12, FilterKind::kBandPass12, FilterKind::kHighPass12,
                                 FilterKind::kLowPass24};

// A trapezoidal filter is its analog prototype with the frequency axis warped
// onto the circle: at f it answers as the prototype at tan(pi f / fs) / tan(pi fc / fs).
// So the cutoff itself is exact at any rate, and the slopes are the prototype's
// where f is well below the Nyquist frequency.
TEST(FilterResponse, IsTheAnalogPrototypesOnTheWarpedFrequencyAxisUpToNearNyquist) {
  for (double rate : {44100.0, 48000.0}) {
    for (double cutoff : {100.0, 1000.0, 5000.0, 15000.0, 0.45 * rate}) {
      for (FilterKind kind : kKinds) {
        for (int octave = -3; octave <= 3; ++octave) {
          const double frequency = cutoff * std::exp2(octave);
          if (frequency < 10.0 || frequency > 0.48 * rate) continue;
          SCOPED_TRACE(::testing::Message() << KindName(kind) << " at " << rate << " Hz, cutoff " << cutoff
                                            << " Hz, sine " << frequency << " Hz");
          const double warped = std::tan(kPi * frequency / rate) / std::tan(kPi * cutoff / rate);
          EXPECT_NEAR(GainDb(kind, rate, cutoff, frequency), PrototypeDb(kind, warped), 0.02);
        }
      }
    }
  }
}

TEST(FilterResponse, CutoffsAndSlopesAreTheStatedFigures) {
  constexpr double kRate = 48000.0;
  const auto gain = [](FilterKind kind, double cutoff, double frequency) {
    return GainDb(kind, kRate, cutoff, frequency);
  };
  EXPECT_NEAR(gain(FilterKind::kLowPass12, 500.0, 500.0), -3.01, 0.02);
  EXPECT_NEAR(gain(FilterKind::kLowPass12, 500.0, 2000.0) - gain(FilterKind::kLowPass12, 500.0, 4000.0), 12.0,
              1.0);

  EXPECT_NEAR(gain(FilterKind::kHighPass12, 8000.0, 8000.0), -3.01, 0.02);
  EXPECT_NEAR(gain(FilterKind::kHighPass12, 8000.0, 2000.0) - gain(FilterKind::kHighPass12, 8000.0, 1000.0),
              12.0, 1.0);

  const double peak = gain(FilterKind::kBandPass12, 500.0, 500.0);
  EXPECT_GT(peak, gain(FilterKind::kBandPass12, 500.0, 500.0 * std::exp2(1.0 / 12.0)));
  EXPECT_GT(peak, gain(FilterKind::kBandPass12, 500.0, 500.0 * std::exp2(-1.0 / 12.0)));
  EXPECT_NEAR(gain(FilterKind::kBandPass12, 500.0, 2000.0) - gain(FilterKind::kBandPass12, 500.0, 4000.0),
              6.0, 1.0);
  EXPECT_NEAR(gain(FilterKind::kBandPass12, 500.0, 125.0) - gain(FilterKind::kBandPass12, 500.0, 62.5), 6.0,
              1.0);

  EXPECT_NEAR(gain(FilterKind::kLowPass24, 500.0, 500.0), -12.04, 0.02);
  EXPECT_NEAR(gain(FilterKind::kLowPass24, 500.0, 2000.0) - gain(FilterKind::kLowPass24, 500.0, 4000.0), 23.0,
              2.0);
}

// The integrators' gain stands in for tan(pi fc / fs); the cutoff it places,
// atan(gain) fs / pi, is within 1e-5 cent of the one asked for, from 20 Hz up
// to the highest cutoff, at any rate.
TEST(FilterResponse, TheApproximatedTangentPlacesTheCutoffWhereAsked) {
  for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
    CFilterCutoff cutoff;
    cutoff.SetSampleRate(rate);
    const double highest = CFilterCutoff::kHighestPerRate * rate;
    double worst = 0.0;
    for (double hz = CFilterCutoff::kLowestHz; hz < highest; hz *= 1.001) {
      const double placed = std::atan(cutoff.Gain(hz)) * rate / kPi;
      worst = std::fmax(worst, std::fabs(1200.0 * std::log2(placed / hz)));
    }
    const double placed = std::atan(cutoff.Gain(highest)) * rate / kPi;
    worst = std::fmax(worst, std::fabs(1200.0 * std::log2(placed / highest)));
    EXPECT_LT(worst, 1e-5) << "cents at " << rate << " Hz";
  }
}

}  // namespace
