#pragma once
// The LFO's step split into its parts, so that StepLfo and the block path of
// the voices share one definition: the settings a step reads, advancing the
// phase (and for every shape but Sine, the value), the Sine value from its
// rounded sine, and applying the value to a frame.

#include <algorithm>
#include <cstdint>

#include "engine/engine_math.h"
#include "engine/random_generator.h"
#include "engine/waveform_codes.h"

namespace tinkertone {

enum class LfoUpdate { kHold, kSet, kSine };

struct LfoAdvance {
  LfoUpdate update;
  float value;  // the new value when update is kSet
  bool drew;    // Sample and hold took a random number
};

inline bool IsLfoShape(int shape) { return shape >= kLfoSine && shape <= kLfoSampleAndHold; }

// What a step reads. The increment is the quotient each shape adds to its
// phase, formed as the step forms it, so forming it once changes nothing.
struct LfoSettings {
  int shape;
  double depth;
  double increment;
};

inline LfoSettings LfoSettingsFor(int shape, double rate, double rateBase, double depth) {
  switch (shape) {
    case kLfoSine:
      return {shape, depth, rate * kFullCircle / rateBase};
    case kLfoRampUp:
    case kLfoRampDown:
      return {shape, depth, rate * 2.0 / rateBase};
    default:
      return {shape, depth, rate / rateBase};
  }
}

// One step of phase for a known shape; each shape corrects at most once, so a
// phase another shape left out of range comes back gradually.
inline LfoAdvance AdvanceLfo(const LfoSettings& s, float& phase, CRandomGenerator& random) {
  switch (s.shape) {
    case kLfoSine:  // -depth..+depth; the value needs sin(phase)
      phase = static_cast<float>(phase + s.increment);
      if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
      return {LfoUpdate::kSine, 0.0f, false};
    case kLfoSquare:  // half the depth either way
      phase = static_cast<float>(phase + s.increment);
      if (phase > 1.0f) phase = static_cast<float>(phase - 1.0);
      return {LfoUpdate::kSet, static_cast<float>(phase > 0.5f ? s.depth * 0.5 : -s.depth * 0.5), false};
    case kLfoRampUp:  // -1..1
      phase = static_cast<float>(phase + s.increment);
      if (phase > 1.0f) phase = static_cast<float>(phase - 2.0);
      return {LfoUpdate::kSet, static_cast<float>(s.depth * phase), false};
    case kLfoRampDown:  // 2..0, so never negative
      phase = static_cast<float>(phase - s.increment);
      if (phase < 0.0f) phase = static_cast<float>(phase + 2.0);
      return {LfoUpdate::kSet, static_cast<float>(s.depth * phase), false};
    default:  // kLfoSampleAndHold, the one known shape left: a fresh draw at each wrap, -depth..0
      phase = static_cast<float>(phase + s.increment);
      if (!(phase > 1.0f)) return {LfoUpdate::kHold, 0.0f, false};
      phase = static_cast<float>(phase - 1.0);
      const int r = random.Next();
      return {LfoUpdate::kSet,
              static_cast<float>(r / static_cast<double>(CRandomGenerator::kMax) * s.depth - s.depth), true};
  }
}

// The Sine shape's value from sin(phase) rounded to a float.
inline float SineLfoValue(float sine, double depth) { return static_cast<float>(sine * depth); }

// Amplitude: the amplitude scaled by (value + 1) / 2, within 0..1.
inline float ModulateAmplitude(float value, float amplitude) {
  const float a = static_cast<float>((value + 1.0) * 0.5 * amplitude);
  return std::min(std::max(a, 0.0f), 1.0f);  // NaN passes, as the comparisons let it
}

// Frequency: the frequency moved by value x 100 Hz, truncated and never below 0.
inline int ModulateFrequency(float value, int frequency) {
  return std::max(SaturatingTruncate(value * 100.0 + frequency), 0);
}

// Any other destination leaves both alone.
inline void ApplyLfo(int destination, float value, int* frequency, float* amplitude) {
  if (destination == kLfoToAmplitude && amplitude != nullptr) {
    *amplitude = ModulateAmplitude(value, *amplitude);
  } else if (destination == kLfoToFrequency && frequency != nullptr) {
    *frequency = ModulateFrequency(value, *frequency);
  }
}

}  // namespace tinkertone
