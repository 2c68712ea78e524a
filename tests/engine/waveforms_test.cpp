// Sawtooth, Triangle, Pulse, PWM and Noise: their worked sequences, their use
// of the shared phase, and the noise formula.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/random_generator.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "tests/engine/engine_fixture.h"

using engine_test::Bits;
using engine_test::Hold;
using engine_test::MakeSmall;

namespace {

enum Waveform { kSine, kSawtooth, kTriangle, kPulse, kPwm, kNoise };

void RenderVoice(CSynthEngine& e, int waveform, int osc, int hz, float amplitude, float* ch1, float* ch2,
                 int n) {
  switch (waveform) {
    case kSine:
      engine_detail::RenderOscillator(e, kWaveSine, osc, hz, amplitude, ch1, ch2, n);
      break;
    case kSawtooth:
      engine_detail::RenderOscillator(e, kWaveSawtooth, osc, hz, amplitude, ch1, ch2, n);
      break;
    case kTriangle:
      engine_detail::RenderOscillator(e, kWaveTriangle, osc, hz, amplitude, ch1, ch2, n);
      break;
    case kPulse:
      engine_detail::RenderOscillator(e, kWavePulse, osc, hz, amplitude, ch1, ch2, n);
      break;
    case kPwm:
      engine_detail::RenderOscillator(e, kWavePwm, osc, hz, amplitude, ch1, ch2, n);
      break;
    case kNoise:
      engine_detail::RenderOscillator(e, kWaveNoise, osc, hz, amplitude, ch1, ch2, n);
      break;
  }
}

struct SequenceCase {
  const char* name;
  int waveform;
  int hz;
  float startPhase;
  float pulseWidth;
  float pwmDepth;
  float amplitude;
  std::vector<float> samples;  // the first frames of a 16-frame block
};

class WorkedSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(WorkedSequence, MatchesSampleBySample) {
  const SequenceCase& c = GetParam();
  CSynthEngine e;
  MakeSmall(e);
  Hold(e, 0, c.hz, c.amplitude);
  e.ClassicState().osc[0].phase.store(c.startPhase);
  e.osc[0].pulseWidth.store(c.pulseWidth);
  e.osc[0].pwmDepth.store(c.pwmDepth);
  e.osc[0].pwmRate.store(0.0f);
  // A power-of-two block keeps the steady pitch exact on every frame.
  std::vector<float> ch1(16, 0.0f), ch2(16, 0.0f);
  RenderVoice(e, c.waveform, 0, c.hz, c.amplitude, ch1.data(), ch2.data(), 16);
  ch1.resize(c.samples.size());
  ch2.resize(c.samples.size());
  EXPECT_EQ(ch1, c.samples);
  EXPECT_EQ(ch2, c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkedSequence,
    ::testing::Values(
        // 1.0 equals the bound and is not wrapped; 1.25 drops by 2.
        SequenceCase{"Sawtooth1000",
                     kSawtooth,
                     1000,
                     0.0f,
                     0.5f,
                     0.0f,
                     1.0f,
                     {0.25f, 0.5f, 0.75f, 1.0f, -0.75f, -0.5f, -0.25f, 0.0f, 0.25f}},
        // Folds to 1 - phase and -1 - phase: repeats at half the frequency.
        SequenceCase{"Triangle2000",
                     kTriangle,
                     2000,
                     0.0f,
                     0.5f,
                     0.0f,
                     1.0f,
                     {0.25f, 0.5f, 0.75f, 1.0f, -0.25f, -0.5f, -0.75f, -1.0f, 0.25f, 0.5f}},
        // A phase equal to the threshold 0.25 is low.
        SequenceCase{
            "Pulse1000Width05", kPulse, 1000, 0.0f, 0.5f, 0.0f, 1.0f, {-1, -1, 1, 1, 1, 1, 1, 1, -1, -1}},
        SequenceCase{
            "Pulse1000Width1", kPulse, 1000, 0.0f, 1.0f, 0.0f, 1.0f, {-1, -1, -1, -1, 1, 1, 1, 1, -1}},
        SequenceCase{"Pulse1000Width0", kPulse, 1000, 0.0f, 0.0f, 0.0f, 1.0f, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        SequenceCase{"PwmDepth0", kPwm, 1000, 0.0f, 0.5f, 0.0f, 1.0f, {-1, -1, -1, -1, 1, 1, 1, 1, -1}},
        // A sine phase of 5 taken over comes back one correction per frame
        // (samples at amplitude 1/8, so no clamp hides the phase).
        SequenceCase{"SineToSawtooth",
                     kSawtooth,
                     1000,
                     5.0f,
                     0.5f,
                     0.0f,
                     0.125f,
                     {3.25f / 8, 1.5f / 8, -0.25f / 8, 0.0f, 0.25f / 8}},
        SequenceCase{
            "SineToPulse", kPulse, 1000, 5.0f, 1.0f, 0.0f, 1.0f, {1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, 1}},
        SequenceCase{"SineToTriangle",
                     kTriangle,
                     2000,
                     5.0f,
                     0.5f,
                     0.0f,
                     0.125f,
                     {-4.25f / 8, 3.5f / 8, -2.75f / 8, 2.0f / 8, -1.25f / 8, 0.5f / 8, 0.75f / 8, 1.0f / 8,
                      -0.25f / 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriangleVoice, KeepsItsDirectionInLastSample) {
  CSynthEngine e;
  MakeSmall(e);
  Hold(e, 0, 2000, 1.0f);
  engine_detail::RenderOscillator(e, kWaveTriangle, 0, 2000, 1.0f, nullptr, nullptr, 4);
  EXPECT_EQ(e.ClassicState().osc[0].lastSample.load(), 1.0f);
  engine_detail::RenderOscillator(e, kWaveTriangle, 0, 2000, 1.0f, nullptr, nullptr, 4);
  EXPECT_EQ(e.ClassicState().osc[0].lastSample.load(), -1.0f);
  // Another voice leaves a sample there: Triangle restarts upwards.
  e.ClassicState().osc[0].lastSample.store(-0.5f);
  e.ClassicState().osc[0].phase.store(0.0f);
  float ch[2] = {};
  engine_detail::RenderOscillator(e, kWaveTriangle, 0, 2000, 1.0f, ch, nullptr, 2);
  EXPECT_EQ(ch[0], 0.25f);
  EXPECT_EQ(ch[1], 0.5f);
  // An exact -1 left by another voice is taken as "going down".
  e.ClassicState().osc[0].lastSample.store(-1.0f);
  e.ClassicState().osc[0].phase.store(0.0f);
  engine_detail::RenderOscillator(e, kWaveTriangle, 0, 2000, 1.0f, ch, nullptr, 1);
  EXPECT_EQ(ch[0], 0.25f - 0.25f);
}

TEST(PwmVoice, ModulatorWidthAndIndicatorPhase) {
  {
    // Depth 1 at the modulator's peak: the width is 1.0 and every sample is low.
    CSynthEngine e;
    MakeSmall(e);
    Hold(e, 0, 1000, 1.0f);
    e.osc[0].pwmDepth.store(1.0f);
    e.osc[0].pwmRate.store(0.0f);
    e.ClassicState().osc[0].pwmPhase.store(static_cast<float>(kFullCircle / 4));
    std::vector<float> ch(16, 0.0f);
    engine_detail::RenderOscillator(e, kWavePwm, 0, 1000, 1.0f, ch.data(), nullptr, 16);
    EXPECT_EQ(ch, std::vector<float>(16, -1.0f));
  }
  {
    // The modulator advances by rate x 2pi / sampleRate, read every frame, and
    // wraps once; a float intermediate would give other bits.
    CSynthEngine e;
    MakeSmall(e);
    Hold(e, 0, 0, 1.0f);
    const float start = 0.0f, rate = 0.1f;
    e.ClassicState().osc[0].pwmPhase.store(start);
    e.osc[0].pwmRate.store(rate);
    engine_detail::RenderOscillator(e, kWavePwm, 0, 0, 1.0f, nullptr, nullptr, 1);
    const float right = static_cast<float>(start + rate * kFullCircle / 8000);
    const float wrong = start + rate * kFullCircleFloat / 8000.0f;
    ASSERT_NE(Bits(right), Bits(wrong));
    EXPECT_EQ(Bits(e.ClassicState().osc[0].pwmPhase.load()), Bits(right));
    e.ClassicState().osc[0].pwmPhase.store(6.0f);
    e.osc[0].pwmRate.store(1000.0f);  // 0.785 rad per frame: wraps once
    engine_detail::RenderOscillator(e, kWavePwm, 0, 0, 1.0f, nullptr, nullptr, 1);
    EXPECT_EQ(Bits(e.ClassicState().osc[0].pwmPhase.load()),
              Bits(static_cast<float>(static_cast<float>(6.0f + 1000 * kFullCircle / 8000) - kFullCircle)));
  }
  {
    // The switching point follows w = 0.5 + ((m + 1) x 0.5 x D) x 0.5 at each frame's modulator phase.
    CSynthEngine e;
    MakeSmall(e);
    Hold(e, 0, 400, 1.0f);
    e.osc[0].pwmDepth.store(0.95f);
    e.osc[0].pwmRate.store(37.0f);
    std::vector<float> ch(512, 0.0f);
    engine_detail::RenderOscillator(e, kWavePwm, 0, 400, 1.0f, ch.data(), nullptr, 512);
    float modPhase = 0.0f, phase = 0.0f;
    for (int i = 0; i < 512; ++i) {
      modPhase = static_cast<float>(modPhase + 37.0f * kFullCircle / 8000);
      if (modPhase > kFullCircle) modPhase = static_cast<float>(modPhase - kFullCircle);
      const float m = static_cast<float>(std::sin(static_cast<double>(modPhase)));
      const float w = static_cast<float>(0.5 + ((m + 1.0) * 0.5 * 0.95f) * 0.5);
      phase = static_cast<float>(400.0 / 8000 + phase);
      if (phase > 1.0f) phase = static_cast<float>(phase - 1.0);
      ASSERT_EQ(ch[i], phase > w ? 1.0f : -1.0f) << i;
    }
  }
}

TEST(PwmVoice, ModulatorMovesOnlyUnderPwm) {
  for (int waveform : {kSine, kSawtooth, kTriangle, kPulse, kNoise}) {
    CSynthEngine e;
    MakeSmall(e);
    Hold(e, 1, 440, 0.5f);
    e.ClassicState().osc[1].pwmPhase.store(2.0f);
    e.osc[1].pwmRate.store(100.0f);
    RenderVoice(e, waveform, 1, 440, 0.5f, nullptr, nullptr, 256);
    EXPECT_EQ(e.ClassicState().osc[1].pwmPhase.load(), 2.0f) << waveform;
  }
}

// The seed whose first draw is r: noise extremes without trusting the engine.
uint32_t SeedForFirstDraw(int r) {
  for (uint32_t seed = 0;; ++seed) {
    CRandomGenerator g(seed);
    if (g.Next() == r) return seed;
  }
}

TEST(NoiseVoice, FormulaAndExtremes) {
  const struct {
    int draw;
    float amplitude;
    float sample;
  } extremes[] = {{32767, 0.5f, 0.5f}, {0, 0.5f, -0.5f}, {32767, 0.0f, 0.0f}, {0, 0.0f, 0.0f}};
  for (const auto& c : extremes) {
    CSynthEngine e;
    MakeSmall(e);
    e.SeedRandomForTest(SeedForFirstDraw(c.draw));
    Hold(e, 0, 0, c.amplitude);
    float ch[1] = {};
    engine_detail::RenderOscillator(e, kWaveNoise, 0, 0, c.amplitude, ch, nullptr, 1);
    EXPECT_EQ(Bits(ch[0]), Bits(c.sample)) << c.draw << " " << c.amplitude;
    EXPECT_EQ(Bits(e.ClassicState().osc[0].lastSample.load()), Bits(c.sample));
  }

  // Every sample is r / 32767 x 2a - a in double precision, for the same draws.
  CSynthEngine e;
  MakeSmall(e);
  e.SeedRandomForTest(99);
  e.ClassicState().osc[0].phase.store(0.7f);
  const float a = 0.3f;
  Hold(e, 0, 0, a);
  std::vector<float> ch(4096, 0.0f);
  engine_detail::RenderOscillator(e, kWaveNoise, 0, 12345, a, ch.data(), nullptr, 4096);
  CRandomGenerator reference(99);
  int floatSlips = 0;
  for (float v : ch) {
    const int r = reference.Next();
    const float right = static_cast<float>(r / 32767.0 * (static_cast<double>(a) + a) - a);
    if (Bits(right) != Bits(r / 32767.0f * (a + a) - a)) ++floatSlips;
    ASSERT_EQ(Bits(v), Bits(right));
    ASSERT_LE(std::fabs(v), a);
  }
  EXPECT_GT(floatSlips, 0) << "the draws should include cases a float formula gets wrong";
  EXPECT_EQ(e.ClassicState().osc[0].phase.load(), 0.7f) << "noise has no phase";
}

// Frequency modulation has nothing to act on; amplitude and the LFO's advance are as usual.
TEST(NoiseVoice, IgnoresFrequencyModulation) {
  auto render = [](int destination, std::vector<float>& ch, CSynthEngine& e) {
    MakeSmall(e);
    e.lfoDestination.store(destination);
    e.lfoRate.store(50.0f);
    e.lfoDepth.store(1.0f);
    Hold(e, 0, 0, 0.5f);
    e.ClassicState().prevFrequency[0].store(-7);  // never read
    engine_detail::RenderOscillator(e, kWaveNoise, 0, 999, 0.5f, ch.data(), nullptr,
                                    static_cast<int>(ch.size()));
  };
  CSynthEngine none, frequency;
  std::vector<float> a(300, 0.0f), b(300, 0.0f);
  render(0, a, none);
  render(2, b, frequency);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Bits(none.ClassicState().lfoPhase.load()), Bits(frequency.ClassicState().lfoPhase.load()));
  EXPECT_NE(frequency.ClassicState().lfoPhase.load(), 0.0f);
}

}  // namespace
