// The voices work their frames in short runs, stage by stage. Whatever the
// frame count, the result must equal the frame-at-a-time procedure built from
// the public StepLfo, with random draws in frame order (LFO first, then voice).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/random_generator.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "tests/engine/engine_fixture.h"

using engine_test::Bits;
using engine_test::MakeSmall;

namespace {

void Configure(CSynthEngine& e, int shape, int destination) {
  MakeSmall(e);
  e.sampleRate.store(22050);
  e.osc[0].pan.store(0.25f);
  e.ClassicState().osc[0].phase.store(0.05f);
  e.ClassicState().prevFrequency[0].store(300);
  e.ClassicState().prevAmplitude[0].store(0.1f);
  e.lfoWaveform.store(shape);
  e.lfoDestination.store(destination);
  e.lfoRate.store(900.0f);  // several wraps per run for every shape
  e.lfoDepth.store(0.7f);
  e.ClassicState().lfoPhase.store(0.3f);
}

// The sine voice one frame at a time, driving the LFO through StepLfo.
void SineFrameByFrame(CSynthEngine& e, int target, float amplitude, float* ch1, float* ch2, int n) {
  const float g1 = static_cast<float>(1.0 - e.osc[0].pan.load());
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i / static_cast<double>(static_cast<float>(n)));
    const float u = static_cast<float>(1.0 - t);
    int f = static_cast<int>(e.ClassicState().prevFrequency[0].load() * static_cast<double>(u) +
                             static_cast<double>(static_cast<float>(target)) * t);
    float a = static_cast<float>(e.ClassicState().prevAmplitude[0].load() * static_cast<double>(u) +
                                 static_cast<double>(amplitude) * t);
    e.StepLfo(&f, &a);
    float phase =
        static_cast<float>(e.ClassicState().osc[0].phase.load() + f * kFullCircle / e.sampleRate.load());
    if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
    e.ClassicState().osc[0].phase.store(phase);
    const float s = static_cast<float>(static_cast<float>(std::sin(static_cast<double>(phase))) *
                                       (static_cast<double>(a) + a));
    e.ClassicState().osc[0].lastSample.store(s);
    ch1[i] = std::fmax(
        -1.0f, std::fmin(1.0f, static_cast<float>(ch1[i] + static_cast<float>(static_cast<double>(s) * g1))));
    ch2[i] = std::fmax(-1.0f, std::fmin(1.0f, static_cast<float>(ch2[i] + s)));
  }
}

TEST(VoiceRuns, MatchFrameByFrameAcrossRunBoundaries) {
  for (int n : {1, 31, 32, 33, 100, 2048}) {
    for (int shape = 0; shape <= 5; ++shape) {  // 5: an unknown shape holds its value
      for (int destination = 0; destination <= 2; ++destination) {
        CSynthEngine runs, frames;
        Configure(runs, shape, destination);
        Configure(frames, shape, destination);
        std::vector<float> r1(n, 0.125f), r2(n, -0.5f), f1(n, 0.125f), f2(n, -0.5f);
        engine_detail::RenderOscillator(runs, kWaveSine, 0, 1700, 0.45f, r1.data(), r2.data(), n);
        SineFrameByFrame(frames, 1700, 0.45f, f1.data(), f2.data(), n);
        SCOPED_TRACE(::testing::Message()
                     << "frames " << n << " shape " << shape << " destination " << destination);
        EXPECT_EQ(r1, f1);
        EXPECT_EQ(r2, f2);
        EXPECT_EQ(Bits(runs.ClassicState().osc[0].phase.load()),
                  Bits(frames.ClassicState().osc[0].phase.load()));
        EXPECT_EQ(Bits(runs.ClassicState().osc[0].lastSample.load()),
                  Bits(frames.ClassicState().osc[0].lastSample.load()));
        EXPECT_EQ(Bits(runs.ClassicState().lfoPhase.load()), Bits(frames.ClassicState().lfoPhase.load()));
        EXPECT_EQ(Bits(runs.ClassicState().lfoValue.load()), Bits(frames.ClassicState().lfoValue.load()));
      }
    }
  }
}

// Sample and hold wrapping every few frames on the Noise voice: each frame the
// LFO may draw first, then the voice draws, and the amplitude follows the LFO.
TEST(VoiceRuns, NoiseAndSampleAndHoldDrawInFrameOrder) {
  CSynthEngine e;
  MakeSmall(e);
  e.SeedRandomForTest(2024);
  e.lfoWaveform.store(4);
  e.lfoDestination.store(1);
  e.lfoRate.store(1800.0f);  // wraps about every 4.4 frames at 8000
  e.lfoDepth.store(1.0f);
  e.ClassicState().prevAmplitude[0].store(0.8f);
  constexpr int n = 100;
  std::vector<float> ch(n, 0.0f);
  engine_detail::RenderOscillator(e, kWaveNoise, 0, 0, 0.8f, ch.data(), nullptr, n);

  CRandomGenerator reference(2024);
  float lfoPhase = 0.0f, lfoValue = 0.0f;
  int wraps = 0;
  for (int i = 0; i < n; ++i) {
    lfoPhase = static_cast<float>(lfoPhase + 1800.0f / 8000.0);
    if (lfoPhase > 1.0f) {
      lfoPhase = static_cast<float>(lfoPhase - 1.0);
      lfoValue = static_cast<float>(reference.Next() / 32767.0 * 1.0f - 1.0f);
      ++wraps;
    }
    const float a = static_cast<float>((lfoValue + 1.0) * 0.5 * 0.8f);
    const int r = reference.Next();
    const float s = static_cast<float>(r / 32767.0 * (static_cast<double>(a) + a) - a);
    ASSERT_EQ(Bits(ch[i]), Bits(s)) << i;
  }
  EXPECT_GT(wraps, 10);
  EXPECT_EQ(Bits(e.ClassicState().lfoValue.load()), Bits(lfoValue));
}

}  // namespace
