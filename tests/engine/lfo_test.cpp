// The LFO step: each shape's phase and output, the destinations, and what a
// shape does with a phase another shape left.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/random_generator.h"
#include "engine/synth_engine.h"
#include "tests/engine/engine_fixture.h"

using engine_test::Bits;
using engine_test::MakeSmall;

namespace {

enum Shape { kSine, kSquare, kRampUp, kRampDown, kSampleAndHold };

struct Step {
  float phase, value;
};

struct ShapeCase {
  const char* name;
  int shape;
  float startPhase, rate, depth;
  std::vector<Step> steps;
};

class LfoShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LfoShape, PhaseAndValueStepByStep) {
  const ShapeCase& c = GetParam();
  CSynthEngine e;
  MakeSmall(e);
  e.lfoWaveform.store(c.shape);
  e.ClassicState().lfoPhase.store(c.startPhase);
  e.lfoRate.store(c.rate);
  e.lfoDepth.store(c.depth);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    e.StepLfo(nullptr, nullptr);
    EXPECT_EQ(e.ClassicState().lfoPhase.load(), c.steps[i].phase) << "step " << i;
    EXPECT_EQ(e.ClassicState().lfoValue.load(), c.steps[i].value) << "step " << i;
  }
}

// Sample rate 8000 throughout; increments of a quarter keep every value exact.
INSTANTIATE_TEST_SUITE_P(
    Cases, LfoShape,
    ::testing::Values(
        // Half the depth either way; a phase of exactly 0.5 is the negative half.
        ShapeCase{"Square",
                  kSquare,
                  0.0f,
                  2000.0f,
                  1.0f,
                  {{0.25f, -0.5f}, {0.5f, -0.5f}, {0.75f, 0.5f}, {1.0f, 0.5f}, {0.25f, -0.5f}}},
        ShapeCase{"RampUp",
                  kRampUp,
                  0.0f,
                  1000.0f,
                  0.5f,
                  {{0.25f, 0.125f}, {0.5f, 0.25f}, {0.75f, 0.375f}, {1.0f, 0.5f}, {-0.75f, -0.375f}}},
        // Never negative: wraps up by 2 only below 0; 0 itself stays.
        ShapeCase{"RampDown",
                  kRampDown,
                  0.5f,
                  1000.0f,
                  1.0f,
                  {{0.25f, 0.25f}, {0.0f, 0.0f}, {1.75f, 1.75f}, {1.5f, 1.5f}}},
        ShapeCase{"SampleAndHoldHoldsUntilTheWrap",
                  kSampleAndHold,
                  0.0f,
                  2000.0f,
                  1.0f,
                  {{0.25f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.0f}, {1.0f, 0.0f}}},
        ShapeCase{"SampleAndHoldAtRateZero", kSampleAndHold, 0.5f, 0.0f, 1.0f, {{0.5f, 0.0f}, {0.5f, 0.0f}}},
        // A phase out of range comes back by one correction per step.
        ShapeCase{"SquareFromHighPhase",
                  kSquare,
                  3.5f,
                  0.0f,
                  1.0f,
                  {{2.5f, 0.5f}, {1.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}}},
        ShapeCase{
            "RampUpFromHighPhase", kRampUp, 5.0f, 0.0f, 1.0f, {{3.0f, 3.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}},
        // Ramp down only corrects below 0: a high phase runs down at its own speed.
        ShapeCase{"RampDownFromHighPhase", kRampDown, 5.0f, 1000.0f, 0.5f, {{4.75f, 2.375f}, {4.5f, 2.25f}}},
        // A negative phase left by Ramp up is not corrected by Square.
        ShapeCase{"SquareFromNegativePhase",
                  kSquare,
                  -0.75f,
                  2000.0f,
                  1.0f,
                  {{-0.5f, -0.5f}, {-0.25f, -0.5f}, {0.0f, -0.5f}, {0.25f, -0.5f}}},
        ShapeCase{"UnknownShapeHolds", 7, 0.3f, 2000.0f, 1.0f, {{0.3f, 0.0f}, {0.3f, 0.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LfoSine, DoublePrecisionIncrementAndOnceOnlyWrap) {
  CSynthEngine e;
  MakeSmall(e);
  e.lfoRate.store(0.1f);
  e.lfoDepth.store(0.75f);
  e.StepLfo(nullptr, nullptr);
  const float right = static_cast<float>(0.0 + 0.1f * kFullCircle / 8000);
  const float wrong = 0.1f * kFullCircleFloat / 8000.0f;
  ASSERT_NE(Bits(right), Bits(wrong));
  EXPECT_EQ(Bits(e.ClassicState().lfoPhase.load()), Bits(right));
  EXPECT_EQ(Bits(e.ClassicState().lfoValue.load()),
            Bits(static_cast<float>(static_cast<float>(std::sin(static_cast<double>(right))) * 0.75f)));

  // Quarter-cycle steps: pi/2, pi, 3pi/2, exactly 2pi (not wrapped), then wrapped once.
  e.ClassicState().lfoPhase.store(0.0f);
  e.lfoRate.store(2000.0f);
  e.lfoDepth.store(1.0f);
  float phase = 0.0f;
  for (int i = 0; i < 5; ++i) {
    e.StepLfo(nullptr, nullptr);
    phase = static_cast<float>(phase + 2000 * kFullCircle / 8000);
    if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
    EXPECT_EQ(Bits(e.ClassicState().lfoPhase.load()), Bits(phase)) << i;
    EXPECT_EQ(e.ClassicState().lfoValue.load(), static_cast<float>(std::sin(static_cast<double>(phase))))
        << i;
  }
  EXPECT_LT(e.ClassicState().lfoPhase.load(), 2.0f);
  EXPECT_EQ(e.ClassicState().lfoValue.load(), 1.0f);

  // A phase of 20 left by another shape loses one circle per step.
  e.ClassicState().lfoPhase.store(20.0f);
  e.lfoRate.store(0.0f);
  e.StepLfo(nullptr, nullptr);
  e.StepLfo(nullptr, nullptr);
  EXPECT_EQ(Bits(e.ClassicState().lfoPhase.load()),
            Bits(static_cast<float>(static_cast<float>(20.0f - kFullCircle) - kFullCircle)));
}

uint32_t SeedForFirstDraw(int r) {
  for (uint32_t seed = 0;; ++seed) {
    CRandomGenerator g(seed);
    if (g.Next() == r) return seed;
  }
}

TEST(LfoSampleAndHold, DrawsAtEachWrapBelowZero) {
  const struct {
    int draw;
    float value;
  } extremes[] = {{32767, 0.0f}, {0, -0.8f}};
  for (const auto& c : extremes) {
    CSynthEngine e;
    MakeSmall(e);
    e.SeedRandomForTest(SeedForFirstDraw(c.draw));
    e.lfoWaveform.store(kSampleAndHold);
    e.ClassicState().lfoPhase.store(0.9f);
    e.lfoRate.store(1600.0f);  // 0.2 per step
    e.lfoDepth.store(0.8f);
    e.StepLfo(nullptr, nullptr);
    EXPECT_EQ(e.ClassicState().lfoValue.load(), c.value) << c.draw;
  }

  // Each wrap draws once, including the corrections of a high phase.
  CSynthEngine e;
  MakeSmall(e);
  e.SeedRandomForTest(7);
  e.lfoWaveform.store(kSampleAndHold);
  e.ClassicState().lfoPhase.store(2.5f);
  e.lfoDepth.store(0.6f);
  CRandomGenerator reference(7);
  for (int i = 0; i < 3; ++i) {
    e.StepLfo(nullptr, nullptr);
    const float expected = i < 2 ? static_cast<float>(reference.Next() / 32767.0 * 0.6f - 0.6f)
                                 : e.ClassicState().lfoValue.load();
    EXPECT_EQ(Bits(e.ClassicState().lfoValue.load()), Bits(expected)) << i;
    EXPECT_LE(e.ClassicState().lfoValue.load(), 0.0f);
  }
  EXPECT_EQ(e.ClassicState().lfoPhase.load(), 0.5f);
  // Depth changes reach Sample and hold only at its next draw.
  const float held = e.ClassicState().lfoValue.load();
  e.lfoDepth.store(0.1f);
  e.StepLfo(nullptr, nullptr);
  EXPECT_EQ(Bits(e.ClassicState().lfoValue.load()), Bits(held));
}

struct ApplyCase {
  const char* name;
  int destination;
  float value;  // held: the shape code 7 leaves lfoValue as it is
  int frequency, expectedFrequency;
  float amplitude, expectedAmplitude;
};

class LfoDestination : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(LfoDestination, ModulatesTheChosenFrameValue) {
  const ApplyCase& c = GetParam();
  CSynthEngine e;
  MakeSmall(e);
  e.lfoWaveform.store(7);
  e.lfoDestination.store(c.destination);
  e.ClassicState().lfoValue.store(c.value);
  int f = c.frequency;
  float a = c.amplitude;
  e.StepLfo(&f, &a);
  EXPECT_EQ(f, c.expectedFrequency);
  EXPECT_EQ(Bits(a), Bits(c.expectedAmplitude)) << a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LfoDestination,
    ::testing::Values(
        ApplyCase{"FrequencyUp", 2, 0.0123f, 440, 441, 0.5f, 0.5f},              // 441.23
        ApplyCase{"FrequencyDownTruncates", 2, -0.0123f, 440, 438, 0.5f, 0.5f},  // 438.77, not 439
        ApplyCase{"FrequencyDoubleSum", 2, 0.01f, 1000, 1000, 0.5f, 0.5f},       // a float sum rounds to 1001
        ApplyCase{"FrequencyFloorAtZero", 2, -1.0f, 30, 0, 0.5f, 0.5f},
        ApplyCase{"FrequencyFullSwing", 2, 1.0f, 440, 540, 0.5f, 0.5f},
        ApplyCase{"AmplitudeHalvedAtZero", 1, 0.0f, 440, 440, 0.8f, 0.4f},
        ApplyCase{"AmplitudeRampDownAboveOne", 1, 1.5f, 440, 440, 0.8f, 1.0f},
        ApplyCase{"AmplitudeClampedAtOne", 1, 1.5f, 440, 440, 0.9f, 1.0f},
        ApplyCase{"AmplitudeClampedAtZero", 1, -3.0f, 440, 440, 0.5f, 0.0f},
        ApplyCase{"AmplitudeScaled", 1, -0.5f, 440, 440, 0.5f, 0.125f},
        ApplyCase{"None", 0, 0.7f, 440, 440, 0.5f, 0.5f},
        ApplyCase{"UnknownDestination", 3, 0.7f, 440, 440, 0.5f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LfoDestination, FloatSumWouldRoundUp) {
  // The case above only means something if a float sum really gives 1001.
  ASSERT_EQ(static_cast<int>(0.01f * 100.0f + 1000.0f), 1001);
  ASSERT_EQ(static_cast<int>(0.01f * 100.0 + 1000), 1000);
}

TEST(LfoDestination, NullPointersStillAdvance) {
  for (int destination : {1, 2}) {
    CSynthEngine e;
    MakeSmall(e);
    e.lfoWaveform.store(kSquare);
    e.lfoRate.store(2000.0f);
    e.lfoDepth.store(1.0f);
    e.lfoDestination.store(destination);
    int f = 440;
    float a = 0.5f;
    e.StepLfo(destination == 1 ? &f : nullptr, destination == 2 ? &a : nullptr);
    EXPECT_EQ(e.ClassicState().lfoPhase.load(), 0.25f);
    EXPECT_EQ(f, 440);
    EXPECT_EQ(a, 0.5f);
    e.StepLfo(nullptr, nullptr);
    EXPECT_EQ(e.ClassicState().lfoPhase.load(), 0.5f);
  }
}

// Through a voice: the frame frequency follows the LFO in whole Hz, truncated.
TEST(LfoDestination, FrequencyModulationReachesTheVoice) {
  CSynthEngine e;
  MakeSmall(e);
  e.lfoWaveform.store(kRampUp);
  e.lfoDestination.store(2);
  e.lfoDepth.store(0.5f);
  e.lfoRate.store(0.0f);
  e.ClassicState().lfoPhase.store(-0.0246f);  // value -0.0123: 1000 Hz runs at 998.77 -> 998
  e.ClassicState().prevFrequency[0].store(1000);
  const std::vector<int> frames = engine_test::FrameFrequencies(e, 0, 1000, 4);
  EXPECT_EQ(frames, (std::vector<int>{998, 998, 998, 998}));
}

}  // namespace
