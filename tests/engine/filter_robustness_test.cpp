// The filters under whatever they may be given: settings changed every sample,
// a cutoff moved at audio rate, values outside their ranges, and the silence
// after a sound, which must end in exact zeros rather than subnormal numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "tests/engine/filter_fixture.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRate = 48000.0;
constexpr FilterKind kKinds[] = {FilterKind::kLowPass12, FilterKind::kBandPass12, FilterKind::kHighPass12,
                                 FilterKind::kLowPass24};

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::vector<double> Noise(size_t frames, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> samples(frames);
  for (double& sample : samples) sample = uniform(random);
  return samples;
}

// Ten seconds of full-scale noise and square waves (peak 2, both oscillators
// at full level), the cutoff anywhere from 1 Hz to 131 kHz and the resonance
// anywhere in its range, both drawn anew every sample. A loop that runs away
// reaches infinity within a fraction of that; this one stays within a few
// times its input, transients of the jumps included.
TEST(FilterRobustness, RandomSettingsEverySampleStayFiniteAndBounded) {
  constexpr double kPeakIn = 2.0;
  for (FilterKind kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    AnyFilter filter(kind, kRate, 0.0);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    double square = kPeakIn;
    double largest = 0.0;
    int nonFinite = 0;
    for (int i = 0; i < 10 * static_cast<int>(kRate); ++i) {
      filter.SetResonance(uniform(random));
      const double cutoff = std::exp2(17.0 * uniform(random));
      if (i % 512 == 0) square = -square;
      const bool squareSecond = (i / static_cast<int>(kRate)) % 2 == 1;
      const double y = filter.Next(squareSecond ? square : kPeakIn * (2.0 * uniform(random) - 1.0), cutoff);
      if (!std::isfinite(y)) ++nonFinite;
      largest = std::fmax(largest, std::fabs(y));
    }
    EXPECT_EQ(nonFinite, 0);
    EXPECT_LT(largest, 16.0 * kPeakIn);
    // Whatever it went through, it settles back to exact silence.
    filter.SetResonance(0.0);
    const std::vector<double> after =
        filter.Filtered(std::vector<double>(static_cast<size_t>(kRate)), 1000.0);
    EXPECT_EQ(after.back(), 0.0);
  }
}

// A sawtooth through a cutoff swept over ten octaves (31 Hz .. 32 kHz, past the
// clamp) by a sine at up to 12 kHz, at resonances up to self-oscillation.
TEST(FilterRobustness, ACutoffMovedAtAudioRateStaysBounded) {
  for (FilterKind kind : kKinds) {
    for (double rate : {5.0, 440.0, 3000.0, 12000.0}) {
      for (double resonance : {0.0, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(::testing::Message()
                     << KindName(kind) << ", swept at " << rate << " Hz, resonance " << resonance);
        AnyFilter filter(kind, kRate, resonance);
        double largest = 0.0;
        int nonFinite = 0;
        for (int i = 0; i < 5 * static_cast<int>(kRate); ++i) {
          const double t = i / kRate;
          const double cutoff = 1000.0 * std::exp2(5.0 * std::sin(2.0 * kPi * rate * t));
          const double y = filter.Next(2.0 * std::fmod(110.0 * t, 1.0) - 1.0, cutoff);
          if (!std::isfinite(y)) ++nonFinite;
          largest = std::fmax(largest, std::fabs(y));
        }
        EXPECT_EQ(nonFinite, 0);
        EXPECT_LT(largest, 5.0);
      }
    }
  }
}

// Each sample is filtered at its own cutoff: a block with the cutoff stepping
// inside it, or sweeping, gives the same bits as the block cut at any frame,
// and the samples before a step are those of the cutoff before it.
TEST(FilterRobustness, EverySampleTakesItsOwnCutoff) {
  constexpr int kFrames = 512;
  constexpr int kStep = 37;
  const std::vector<double> input = Noise(kFrames, 3);
  std::vector<double> stepped(kFrames, 200.0);
  for (int i = kStep; i < kFrames; ++i) stepped[i] = 8000.0;
  std::vector<double> swept(kFrames);
  for (int i = 0; i < kFrames; ++i) swept[i] = 100.0 * std::exp2(i / 64.0);
  for (FilterKind kind : kKinds) {
    for (const std::vector<double>* cutoffs : {&stepped, &swept}) {
      SCOPED_TRACE(::testing::Message() << KindName(kind) << (cutoffs == &stepped ? ", stepped" : ", swept"));
      std::vector<double> whole = input;
      AnyFilter(kind, kRate, 0.7).Process(whole.data(), cutoffs->data(), kFrames);
      for (int cut : {1, kStep, 300}) {
        std::vector<double> pieces = input;
        AnyFilter filter(kind, kRate, 0.7);
        filter.Process(pieces.data(), cutoffs->data(), cut);
        filter.Process(pieces.data() + cut, cutoffs->data() + cut, kFrames - cut);
        EXPECT_TRUE(SameBits(whole, pieces)) << "cut at " << cut;
      }
      if (cutoffs == &stepped) {
        const std::vector<double> before = AnyFilter(kind, kRate, 0.7).Filtered(input, 200.0);
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + kStep, whole.begin()));
        EXPECT_NE(before[kStep], whole[kStep]);
      }
    }
  }
}

// Values outside a setting's range sound as its nearest end: cutoffs at or
// above 0.49 x the rate as that, anything below 20 Hz or not a number as 20 Hz;
// resonance as 0 or 1, and a NaN leaves the one before. A rate that is not
// finite and positive changes nothing.
TEST(FilterRobustness, SettingsOutsideTheirRangesSoundAsTheirEnds) {
  const std::vector<double> input = Noise(4000, 5);
  struct Case {
    double cutoff, sameAsCutoff;
    double resonance, sameAsResonance;
    double rate;  // set after 48 kHz
  };
  const double top = 0.49 * kRate;
  const Case cases[] = {
      {1e6, top, 0.7, 0.7, kRate},          {kInf, top, 0.7, 0.7, kRate},
      {top + 1.0, top, 0.7, 0.7, kRate},    {kNaN, 20.0, 0.7, 0.7, kRate},
      {-kInf, 20.0, 0.7, 0.7, kRate},       {-5.0, 20.0, 0.7, 0.7, kRate},
      {0.0, 20.0, 0.7, 0.7, kRate},         {10.0, 20.0, 0.7, 0.7, kRate},
      {1000.0, 1000.0, 1.5, 1.0, kRate},    {1000.0, 1000.0, kInf, 1.0, kRate},
      {1000.0, 1000.0, -1.0, 0.0, kRate},   {1000.0, 1000.0, -kInf, 0.0, kRate},
      {1000.0, 1000.0, kNaN, 0.7, kRate},   {1000.0, 1000.0, 0.7, 0.7, 0.0},
      {1000.0, 1000.0, 0.7, 0.7, -44100.0}, {1000.0, 1000.0, 0.7, 0.7, kNaN},
      {1000.0, 1000.0, 0.7, 0.7, kInf},
  };
  for (FilterKind kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << KindName(kind) << ": cutoff " << c.cutoff << ", resonance "
                                        << c.resonance << ", rate " << c.rate);
      AnyFilter given(kind, kRate, 0.7);
      given.SetResonance(c.resonance);
      given.SetSampleRate(c.rate);
      AnyFilter expected(kind, kRate, c.sameAsResonance);
      EXPECT_TRUE(SameBits(given.Filtered(input, c.cutoff), expected.Filtered(input, c.sameAsCutoff)));
    }
  }
}

// A sound that dies away ends in exact zeros: no output is ever subnormal, the
// silence is exact long before the end, and the filter then answers an impulse
// with the bits of one never used, so every state is exactly 0.
TEST(FilterRobustness, SilenceAfterASoundEndsInExactZeros) {
  const size_t sound = static_cast<size_t>(0.1 * kRate);
  const size_t second = static_cast<size_t>(kRate);
  std::vector<double> input = Noise(sound, 9);
  input.resize(sound + 5 * second, 0.0);
  std::vector<double> impulse(2000, 0.0);
  impulse[0] = 1.0;
  for (FilterKind kind : kKinds) {
    for (double cutoff : {20.0, 50.0, 1000.0, 0.45 * kRate}) {
      SCOPED_TRACE(::testing::Message() << KindName(kind) << ", cutoff " << cutoff);
      AnyFilter filter(kind, kRate, 0.5);
      const std::vector<double> output = filter.Filtered(input, cutoff);
      EXPECT_EQ(std::count_if(output.begin(), output.end(),
                              [](double y) { return std::fpclassify(y) == FP_SUBNORMAL; }),
                0);
      const auto lastSound = std::find_if(output.rbegin(), output.rend(), [](double y) { return y != 0.0; });
      EXPECT_GT(lastSound - output.rbegin(), static_cast<long>(second))
          << "still sounding a second before the end";
      EXPECT_TRUE(
          SameBits(filter.Filtered(impulse, cutoff), AnyFilter(kind, kRate, 0.5).Filtered(impulse, cutoff)));
    }
  }
}

}  // namespace
