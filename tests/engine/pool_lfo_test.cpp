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

struct Segment {
  int shape;  // an LfoShape, or 9, which is none: the value holds
  float rate;
};

// Plays the segments in turn, 41 chunks each, of awkward lengths, two in three
// asked for their values (so that some segments end unasked); every value asked
// for must be the one-at-a-time value.
void ExpectOneAtATime(const std::vector<Segment>& segments) {
  PoolLfo lfo;
  lfo.Seed(77);
  FrameByFrame reference;
  reference.random.state = 77;
  const int lengths[] = {256, 1, 255, 100, 256, 7, 256, 256, 33};
  int chunk = 0;
  for (const Segment& segment : segments) {
    SCOPED_TRACE(testing::Message() << "shape " << segment.shape << ", rate " << segment.rate);
    const PoolLfoSettings settings{segment.shape, segment.rate, 0.8f, kLfoToFrequency, 48000};
    for (int round = 0; round < 41; ++round, ++chunk) {
      const int frames = lengths[chunk % 9];
      const bool wanted = chunk % 3 != 1;
      float values[PoolLfo::kMostFrames];
      lfo.Run(settings, frames, wanted ? values : nullptr);
      for (int j = 0; j < frames; ++j) {
        const float expected = reference.Step(settings);
        if (wanted) {
          ASSERT_EQ(values[j], expected) << "chunk " << chunk << ", frame " << j;
        }
      }
    }
  }
}

TEST(PoolLfo, EveryFrameHasTheValueOfStepsTakenOneAtATime) {
  for (int shape : {0, 1, 2, 3, 4, 9}) {
    for (float rate : {0.0f, 0.37f, 3.7f, 480.0f, 20000.0f}) ExpectOneAtATime({{shape, rate}});
  }
}

// A shape that holds its value (Sample and hold until its next draw, or no shape at
// all) holds the one the shape before left, though no voice asked for it.
TEST(PoolLfo, AChangeOfShapeHoldsOrFollowsAsOneStepAtATime) {
  ExpectOneAtATime({{kLfoSine, 3.7f},
                    {kLfoSampleAndHold, 0.37f},
                    {9, 3.7f},
                    {kLfoSine, 480.0f},
                    {9, 0.0f},
                    {kLfoSquare, 3.7f},
                    {kLfoSampleAndHold, 20000.0f},
                    {kLfoRampDown, 480.0f},
                    {kLfoSine, 0.0f},
                    {kLfoSampleAndHold, 0.0f}});
}

}  // namespace
