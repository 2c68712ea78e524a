// The voice pool's LFO against the LFO's steps taken one frame at a time: every
// shape at rates from still to fast gives the same value at every frame, whether
// or not the frames before were asked for their values (with no voice sounding
// the phase walks many steps at once).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/fast_sine.h"
#include "engine/lfo_step.h"
#include "engine/pool_lfo.h"
#include "engine/waveform_codes.h"

namespace {

using engine_detail::LfoSettings;

// One frame at a time, as the step's parts define it.
struct FrameByFrame {
  float phase = 0.0f;
  float value = 0.0f;
  RandomStream random{0};

  float Step(const PoolLfoSettings& s) {
    if (!engine_detail::IsLfoShape(s.shape)) return value;
    const LfoSettings lfo = engine_detail::LfoSettingsFor(s.shape, s.rate, s.sampleRate, s.depth);
    const bool wrapped = engine_detail::StepLfoPhase(lfo, phase);
    if (s.shape == kLfoSine) {
      const double argument = phase;
      float sine;
      engine_detail::RoundedSines(&argument, &sine, 1);
      value = engine_detail::SineLfoValue(sine, lfo.depth);
    } else if (s.shape != kLfoSampleAndHold) {
      value = engine_detail::LfoValueOfPhase(lfo, phase);
    } else if (wrapped) {
      value = engine_detail::SampleAndHoldValue(lfo, random.Next());
    }
    return value;
  }
};

TEST(PoolLfo, EveryFrameHasTheValueOfStepsTakenOneAtATime) {
  for (int shape : {0, 1, 2, 3, 4, 9}) {  // every LfoShape, and a code that is none
    for (float rate : {0.0f, 0.37f, 3.7f, 480.0f, 20000.0f}) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << ", rate " << rate);
      const PoolLfoSettings settings{shape, rate, 0.8f, kLfoToFrequency, 48000};
      PoolLfo lfo;
      lfo.Seed(77);
      FrameByFrame reference;
      reference.random.state = 77;
      // Chunks with and without values, of awkward lengths.
      const int lengths[] = {256, 1, 255, 100, 256, 7, 256, 256, 33};
      for (int round = 0; round < 40; ++round) {
        const int frames = lengths[round % 9];
        const bool wanted = round % 3 != 1;
        float values[PoolLfo::kMostFrames];
        lfo.Run(settings, frames, wanted ? values : nullptr);
        for (int j = 0; j < frames; ++j) {
          const float expected = reference.Step(settings);
          if (wanted) {
            ASSERT_EQ(values[j], expected) << "round " << round << ", frame " << j;
          }
        }
      }
      float last;
      lfo.Run(settings, 1, &last);
      EXPECT_EQ(last, reference.Step(settings));
    }
  }
}

}  // namespace
