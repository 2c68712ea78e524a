// Both low-passes at resonance 1 as a listener hears them: from the quietest
// input they grow into a sine on the cutoff that holds its level while they run.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/random_generator.h"
#include "tests/engine/filter_fixture.h"
#include "tests/support/pitch.h"

namespace {

enum class Start { kImpulse, kNoise };

// A single 1e-6 impulse, or white noise at a peak of 0.001 throughout.
std::vector<double> QuietInput(Start start, size_t frames) {
  std::vector<double> input(frames, 0.0);
  if (start == Start::kImpulse) {
    input[0] = 1e-6;
    return input;
  }
  RandomStream noise{1};
  for (double& sample : input) sample = 0.001 * (noise.Next() / (0.5 * CRandomGenerator::kMax) - 1.0);
  return input;
}

double Amplitude(const std::vector<double>& samples, size_t begin, size_t end) {
  return std::sqrt(2.0) * Rms(samples, begin, end);
}

TEST(FilterOscillation, ResonanceOneSustainsASineOnTheCutoffAtAHeldLevel) {
  for (FilterKind kind : {FilterKind::kLowPass12, FilterKind::kLowPass24}) {
    for (double rate : {44100.0, 48000.0}) {
      // The last is beyond the highest cutoff: it sounds at the clamp.
      for (double cutoff : {100.0, 500.0, 2000.0, 8000.0, 0.45 * rate, 30000.0}) {
        for (Start start : {Start::kImpulse, Start::kNoise}) {
          SCOPED_TRACE(::testing::Message() << KindName(kind) << " at " << rate << " Hz, cutoff " << cutoff
                                            << (start == Start::kImpulse ? " Hz, impulse" : " Hz, noise"));
          const size_t second = static_cast<size_t>(rate);
          const size_t frames = 4 * second;
          const std::vector<double> input = QuietInput(start, frames);
          const std::vector<double> output = AnyFilter(kind, rate, 1.0).Filtered(input, cutoff);

          const double level = Amplitude(output, frames - second / 2, frames);
          EXPECT_GT(level, 0.5);
          EXPECT_LT(level, 0.75);
          if (start == Start::kNoise) {
            EXPECT_GT(Db(Rms(output, 0, frames) / Rms(input, 0, frames)), 20.0);
          }

          size_t onset = 0;
          while (onset < frames && std::fabs(output[onset]) < 0.5 * level) ++onset;
          ASSERT_LT(onset, frames - 2 * second) << "it took too long to start";
          const size_t held = onset + second / 2;
          EXPECT_NEAR(Db(Amplitude(output, held, held + second / 10) / level), 0.0, 0.5)
              << "half a second after its onset at " << onset / rate << " s";

          const std::vector<float> heard(output.begin(), output.end());
          const double expected = std::fmin(cutoff, 0.49 * rate);
          const double cents =
              1200.0 * std::log2(EstimatePitchHz(heard, rate, frames - second, frames) / expected);
          EXPECT_NEAR(cents, 0.0, 1.0);
        }
      }
    }
  }
}

}  // namespace
