// The frame every voice shares: pan law, glide, the sine voice, the clamp of
// the running sum and null buffers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "tests/engine/engine_fixture.h"

using engine_test::Bits;
using engine_test::FrameAmplitudes;
using engine_test::FrameFrequencies;
using engine_test::Hold;
using engine_test::MakeSmall;

namespace {

struct PanCase {
  float pan;
  float gain1, gain2;
};

class PanLaw : public ::testing::TestWithParam<PanCase> {};

// A pulse of width 0 sounds +a on every frame; each channel receives a x gain.
TEST_P(PanLaw, WeightsTheSampleLinearly) {
  const PanCase& c = GetParam();
  CSynthEngine e;
  MakeSmall(e);
  Hold(e, 0, 100, 0.5f);
  e.osc[0].pulseWidth.store(0.0f);
  e.ClassicState().osc[0].phase.store(0.5f);
  e.osc[0].pan.store(c.pan);
  float ch1[4] = {0.25f, 0.25f, 0.25f, 0.25f}, ch2[4] = {};
  engine_detail::RenderOscillator(e, kWavePulse, 0, 100, 0.5f, ch1, ch2, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Bits(ch1[i]), Bits(static_cast<float>(0.25 + static_cast<float>(0.5 * c.gain1)))) << i;
    EXPECT_EQ(Bits(ch2[i]), Bits(static_cast<float>(0.5 * c.gain2))) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PanLaw,
                         ::testing::Values(PanCase{1.0f, 0.0f, 1.0f}, PanCase{-1.0f, 1.0f, 0.0f},
                                           PanCase{0.0f, 1.0f, 1.0f}, PanCase{-0.25f, 1.0f, 0.75f},
                                           PanCase{0.3f, static_cast<float>(1.0 - 0.3f), 1.0f},
                                           PanCase{2.0f, -1.0f, 1.0f}));  // unclamped pan inverts

TEST(PanLaw, ReadOncePerCall) {
  // Whatever the pan is, it is formed before the first frame: a frame count
  // below 1 reads it and returns with nothing changed.
  for (int frameCount : {0, -5}) {
    CSynthEngine e;
    MakeSmall(e);
    Hold(e, 0, 2000, 0.5f);
    e.lfoRate.store(100.0f);
    float ch1[2] = {0.5f, 0.5f}, ch2[2] = {-0.5f, -0.5f};
    engine_detail::RenderOscillator(e, kWaveSine, 0, 2000, 0.5f, ch1, ch2, frameCount);
    EXPECT_EQ(ch1[0], 0.5f);
    EXPECT_EQ(ch2[1], -0.5f);
    EXPECT_EQ(e.ClassicState().osc[0].phase.load(), 0.0f);
    EXPECT_EQ(e.ClassicState().osc[0].lastSample.load(), 0.0f);
    EXPECT_EQ(e.ClassicState().lfoPhase.load(), 0.0f);
  }
}

struct GlideCase {
  int from, to, frameCount;
  std::vector<int> frames;
};

class FrequencyGlide : public ::testing::TestWithParam<GlideCase> {};

TEST_P(FrequencyGlide, TruncatesAndStopsShortOfTheTarget) {
  const GlideCase& c = GetParam();
  CSynthEngine e;
  MakeSmall(e);
  e.ClassicState().prevFrequency[0].store(c.from);
  EXPECT_EQ(FrameFrequencies(e, 0, c.to, c.frameCount), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrequencyGlide,
    ::testing::Values(GlideCase{0, 10, 4, {0, 2, 5, 7}},  // never reaches 10 within the block
                      GlideCase{10, 0, 4, {10, 7, 5, 2}},
                      // single-precision t and u make a steady pitch dip 1 Hz on some frames
                      GlideCase{2000, 2000, 6, {2000, 1999, 1999, 2000, 2000, 2000}},
                      GlideCase{2000, 2000, 8, {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000}},
                      GlideCase{-300, 100, 4, {-300, -200, -100, 0}}));

TEST(AmplitudeGlide, LinearInSinglePrecision) {
  CSynthEngine e;
  MakeSmall(e);
  e.ClassicState().prevAmplitude[0].store(0.0f);
  EXPECT_EQ(FrameAmplitudes(e, 0, 1.0f, 4), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));

  // Q u + A t rounded once: summing two float products instead rounds differently.
  const float q = 0.31496063f, target = 0.62992126f;
  e.ClassicState().prevAmplitude[0].store(q);
  const std::vector<float> frames = FrameAmplitudes(e, 0, target, 8);
  const float t = 0.125f, u = 0.875f;
  const float once = static_cast<float>(q * static_cast<double>(u) + static_cast<double>(target) * t);
  const float twice = q * u + target * t;
  ASSERT_NE(Bits(once), Bits(twice));
  EXPECT_EQ(Bits(frames[1]), Bits(once));
}

TEST(SineVoice, QuarterCycleSequenceAtFullCircle) {
  CSynthEngine e;
  MakeSmall(e);
  Hold(e, 0, 2000, 0.5f);
  float ch1[4] = {}, ch2[4] = {};
  const float quarter = static_cast<float>(2000 * kFullCircle / 8000);
  const float phases[4] = {quarter, static_cast<float>(quarter + static_cast<double>(quarter)),
                           static_cast<float>(3 * static_cast<double>(quarter)), kFullCircleFloat};
  float expectedPhase = 0.0f;
  for (int i = 0; i < 4; ++i) {
    expectedPhase = static_cast<float>(expectedPhase + 2000 * kFullCircle / 8000);
    ASSERT_EQ(Bits(expectedPhase), Bits(phases[i]));
  }
  engine_detail::RenderOscillator(e, kWaveSine, 0, 2000, 0.5f, ch1, ch2, 4);
  // The last phase equals the circle exactly and is not wrapped.
  EXPECT_EQ(Bits(e.ClassicState().osc[0].phase.load()), Bits(kFullCircleFloat));
  EXPECT_EQ(ch1[0], 1.0f);
  EXPECT_EQ(ch1[2], -1.0f);
  EXPECT_LT(std::fabs(ch1[1]), 1e-6f);
  EXPECT_LT(std::fabs(ch1[3]), 1e-6f);
  for (int i = 0; i < 4; ++i) {
    const float s = static_cast<float>(static_cast<float>(std::sin(static_cast<double>(phases[i]))) * 1.0);
    EXPECT_EQ(Bits(ch1[i]), Bits(s)) << i;
    EXPECT_EQ(Bits(ch2[i]), Bits(s)) << i;
  }
  EXPECT_EQ(Bits(e.ClassicState().osc[0].lastSample.load()), Bits(ch1[3]));

  // The next call wraps once, back to about pi/2.
  engine_detail::RenderOscillator(e, kWaveSine, 0, 2000, 0.5f, nullptr, nullptr, 1);
  EXPECT_EQ(Bits(e.ClassicState().osc[0].phase.load()),
            Bits(static_cast<float>(static_cast<float>(kFullCircleFloat + 2000 * kFullCircle / 8000) -
                                    kFullCircle)));
}

// Cases where a float intermediate changes the bits: the increment f x 2pi / rate
// and the sample float(float(sin) x 2a).
TEST(SineVoice, DoublePrecisionIncrementAndSampleRounding) {
  {
    CSynthEngine e;
    MakeSmall(e);
    e.ClassicState().osc[0].phase.store(0.05f);
    Hold(e, 0, 39, 0.5f);
    engine_detail::RenderOscillator(e, kWaveSine, 0, 39, 0.5f, nullptr, nullptr, 1);
    const float right = static_cast<float>(0.05f + 39 * kFullCircle / 8000);
    const float wrong = 0.05f + 39.0f * kFullCircleFloat / 8000.0f;
    ASSERT_NE(Bits(right), Bits(wrong));
    EXPECT_EQ(Bits(e.ClassicState().osc[0].phase.load()), Bits(right));
  }
  {
    // At 0 Hz the phase holds, so the sample comes straight from the stored phase.
    CSynthEngine e;
    MakeSmall(e);
    const float phase = 0x1.47ae14p-5f, a = 0x1.333334p-2f;
    e.ClassicState().osc[0].phase.store(phase);
    Hold(e, 0, 0, a);
    float ch[1] = {};
    engine_detail::RenderOscillator(e, kWaveSine, 0, 0, a, ch, nullptr, 1);
    const float right = static_cast<float>(static_cast<float>(std::sin(static_cast<double>(phase))) *
                                           (static_cast<double>(a) + a));
    const float wrong =
        static_cast<float>(std::sin(static_cast<double>(phase)) * (static_cast<double>(a) + a));
    ASSERT_NE(Bits(right), Bits(wrong));
    EXPECT_EQ(Bits(ch[0]), Bits(right));
    EXPECT_EQ(Bits(e.ClassicState().osc[0].lastSample.load()), Bits(right));
  }
}

TEST(SineVoice, WrapsOnlyOncePerFrame) {
  CSynthEngine e;
  MakeSmall(e);
  e.ClassicState().osc[0].phase.store(20.0f);
  Hold(e, 0, 0, 0.5f);
  engine_detail::RenderOscillator(e, kWaveSine, 0, 0, 0.5f, nullptr, nullptr, 2);
  const float once = static_cast<float>(20.0f - kFullCircle);
  EXPECT_EQ(Bits(e.ClassicState().osc[0].phase.load()), Bits(static_cast<float>(once - kFullCircle)));
}

struct ClampCase {
  float before, added, after;
};

class RunningSumClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(RunningSumClamp, ClampsAfterTheAddition) {
  const ClampCase& c = GetParam();
  CSynthEngine e;
  MakeSmall(e);
  // Width-0 pulse: +a on every frame; a negative amplitude gives a negative sample.
  e.osc[0].pulseWidth.store(0.0f);
  e.ClassicState().osc[0].phase.store(0.5f);
  Hold(e, 0, 1, c.added);
  float ch1[2] = {c.before, c.before}, ch2[2] = {c.before, c.before};
  engine_detail::RenderOscillator(e, kWavePulse, 0, 1, c.added, ch1, ch2, 2);
  EXPECT_EQ(ch1[1], c.after);
  EXPECT_EQ(ch2[1], c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningSumClamp,
                         ::testing::Values(ClampCase{0.9f, 0.3f, 1.0f}, ClampCase{-0.9f, -0.3f, -1.0f},
                                           ClampCase{0.0f, 1.5f, 1.0f}, ClampCase{0.5f, 0.25f, 0.75f},
                                           ClampCase{1.0f, -0.5f, 0.5f}));

// The second oscillator adds to what the first left after its clamp.
TEST(RunningSumClamp, SecondVoiceAddsToTheClampedSum) {
  CSynthEngine e;
  MakeSmall(e);
  for (int i = 0; i < 2; ++i) e.ClassicState().osc[i].phase.store(0.25f);
  e.osc[0].pulseWidth.store(0.0f);  // +a
  e.osc[1].pulseWidth.store(1.0f);  // phase 0.25 + tiny <= 0.5: -a
  Hold(e, 0, 1, 1.5f);
  Hold(e, 1, 1, 0.5f);
  float ch1[3] = {}, ch2[3] = {};
  engine_detail::RenderOscillator(e, kWavePulse, 0, 1, 1.5f, ch1, ch2, 3);
  engine_detail::RenderOscillator(e, kWavePulse, 1, 1, 0.5f, ch1, ch2, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ch1[i], 0.5f) << i;  // clamping only the final mix would give 1.0
    EXPECT_EQ(ch2[i], 0.5f) << i;
  }
}

TEST(NullChannels, OtherChannelAndStateUnaffected) {
  auto render = [](float* ch1, float* ch2, CSynthEngine& e) {
    MakeSmall(e);
    e.osc[0].pan.store(0.4f);
    Hold(e, 0, 300, 0.5f);
    e.lfoRate.store(3.0f);
    engine_detail::RenderOscillator(e, kWaveSine, 0, 1300, 0.25f, ch1, ch2, 64);
  };
  CSynthEngine both, left, right, none;
  std::vector<float> b1(64, 0.0f), b2(64, 0.0f), l1(64, 0.0f), r2(64, 0.0f);
  render(b1.data(), b2.data(), both);
  render(l1.data(), nullptr, left);
  render(nullptr, r2.data(), right);
  render(nullptr, nullptr, none);
  EXPECT_EQ(l1, b1);
  EXPECT_EQ(r2, b2);
  for (CSynthEngine* e : {&left, &right, &none}) {
    EXPECT_EQ(Bits(e->ClassicState().osc[0].phase.load()), Bits(both.ClassicState().osc[0].phase.load()));
    EXPECT_EQ(Bits(e->ClassicState().osc[0].lastSample.load()),
              Bits(both.ClassicState().osc[0].lastSample.load()));
    EXPECT_EQ(Bits(e->ClassicState().lfoPhase.load()), Bits(both.ClassicState().lfoPhase.load()));
  }
  EXPECT_NE(both.ClassicState().osc[0].phase.load(), 0.0f);
}

}  // namespace
