// SteadySteps against the steps taken one by one: every phase it promises
// must be the bits the single steps give, with no wrap among them, for
// phases of both signs across many binades, increments that round to ties,
// sums that leave the binade, and limits along the way.

#include "engine/steady_phase.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

using engine_detail::SteadyRun;
using engine_detail::SteadySteps;

float OneStep(float phase, double increment, bool up) {
  return static_cast<float>(up ? phase + increment : phase - increment);
}

// The run's promise, checked step by step.
void ExpectSameAsSingleSteps(float phase, double increment, bool up, double limit, int wanted) {
  const SteadyRun run = SteadySteps(phase, increment, up, limit, wanted);
  ASSERT_GE(run.steps, 0);
  ASSERT_LE(run.steps, wanted);
  float single = phase;
  for (int k = 1; k <= run.steps; ++k) {
    single = OneStep(single, increment, up);
    const float promised = static_cast<float>(phase + k * run.step);
    ASSERT_EQ(std::bit_cast<uint32_t>(single), std::bit_cast<uint32_t>(promised))
        << "phase " << phase << " increment " << increment << " up " << up << " step " << k;
    ASSERT_TRUE(up ? !(single > limit) : !(single < limit)) << "a wrap inside the run at step " << k;
  }
}

TEST(SteadySteps, TakesWholeRunsWhereNothingIsInTheWay) {
  struct Case {
    float phase;
    double increment;
    bool up;
    double limit;
    int steps;
  };
  const Case cases[] = {
      {4.5f, 5.0 * 6.2831854820251465 / 22050, true, 6.2831854820251465, 64},  // the Sine LFO at 5 Hz
      {-0.7f, 0.001, true, 1.0, 64},                                           // a ramp below zero
      {1.5f, 0.002, false, 0.0, 64},                                           // Ramp down
      {0.3f, 0.0, true, 1.0, 64},                                              // held still
      {1.99f, 0.001, true, 8.0, 9},                                            // leaves [1, 2) after 9
      {4.5f, 0.1, true, 5.05, 5},                                              // wraps at the 6th
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "phase " << c.phase << " increment " << c.increment);
    EXPECT_EQ(SteadySteps(c.phase, c.increment, c.up, c.limit, 64).steps, c.steps);
    ExpectSameAsSingleSteps(c.phase, c.increment, c.up, c.limit, 64);
  }
}

TEST(SteadySteps, RefusesWhatItCannotShow) {
  const double ulpOfOne = 0x1p-23;
  const double tie = 40 * ulpOfOne + ulpOfOne / 2;  // 1 + tie rounds to even, 1 + ulp + tie to odd
  EXPECT_EQ(SteadySteps(1.0f, tie, true, 2.0, 64).steps, 0);
  EXPECT_EQ(SteadySteps(0.0f, 0.001, true, 1.0, 64).steps, 0);
  EXPECT_EQ(SteadySteps(1e-40f, 0.0, true, 1.0, 64).steps, 0);  // subnormal
  EXPECT_EQ(SteadySteps(std::nanf(""), 0.001, true, 1.0, 64).steps, 0);
  EXPECT_EQ(SteadySteps(0.5f, INFINITY, true, 1.0, 64).steps, 0);
  EXPECT_EQ(SteadySteps(0.5f, 0.3, true, 1.0, 64).steps, 0);  // more than a quarter of the binade
}

TEST(SteadySteps, AgreesWithSingleStepsOverRandomPhasesAndIncrements) {
  std::mt19937 random(14);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 200000; ++trial) {
    const int exponent = static_cast<int>(random() % 40) - 30;
    const float phase =
        static_cast<float>((random() % 2 ? -1.0 : 1.0) * std::ldexp(1.0 + unit(random), exponent));
    const double ulp = std::ldexp(1.0, exponent - 23);
    double increment = 0.0;
    switch (random() % 4) {
      case 0:  // near a tie after the roundings
        increment =
            (static_cast<double>(random() % 1000) + 0.5) * ulp + (random() % 3 - 1.0) * std::ldexp(ulp, -29);
        break;
      case 1:  // a whole number of float steps
        increment = static_cast<double>(random() % 100000) * ulp;
        break;
      default:  // anything up to a sizeable share of the binade
        increment = unit(random) * std::ldexp(ulp, static_cast<int>(random() % 24));
        break;
    }
    const bool up = random() % 2 == 0;
    const double limit = phase + (unit(random) - 0.3) * 64 * increment * (up ? 1 : -1);
    ExpectSameAsSingleSteps(phase, increment, up, limit, 1 + static_cast<int>(random() % 64));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
