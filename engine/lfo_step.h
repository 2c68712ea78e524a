#pragma once
// The LFO's step split into its parts, so that StepLfo and the block path of
// the voices share one definition: the settings a step reads, the step of the
// phase with its wrap, the value each shape takes from its new phase (or, for
// Sample and hold, from a draw at the wrap), and applying the value to a frame.

#include <algorithm>
#include <cstdint>

#include "engine/engine_math.h"
#include "engine/random_generator.h"
#include "engine/waveform_codes.h"

namespace engine_detail {

inline bool IsLfoShape(int shape) { return shape >= kLfoSine && shape <= kLfoSampleAndHold; }

// What a step reads. The increment is the quotient each shape moves its phase
// by, formed as the step forms it, so forming it once changes nothing. Each
// shape corrects at most once a step, so a phase another shape left out of
// range comes back gradually.
struct LfoSettings {
  int shape;
  double depth;
  double increment;
  bool up;       // the phase rises by the increment; Ramp down alone falls
  double limit;  // beyond it (above going up, below going down) the phase wraps
  double span;   // what the wrap takes off going up, or adds going down
};

inline LfoSettings LfoSettingsFor(int shape, double rate, double rateBase, double depth) {
  switch (shape) {
    case kLfoSine:  // -depth..+depth; the value needs sin(phase)
      return {shape, depth, rate * kFullCircle / rateBase, true, kFullCircle, kFullCircle};
    case kLfoRampUp:  // -1..1
      return {shape, depth, rate * 2.0 / rateBase, true, 1.0, 2.0};
    case kLfoRampDown:  // 2..0, so never negative
      return {shape, depth, rate * 2.0 / rateBase, false, 0.0, 2.0};
    default:  // Square, half the depth either way; Sample and hold, a fresh draw at each wrap, -depth..0
      return {shape, depth, rate / rateBase, true, 1.0, 1.0};
  }
}

// One step of the phase of a known shape; true when it wrapped.
inline bool StepLfoPhase(const LfoSettings& s, float& phase) {
  if (s.up) {
    phase = static_cast<float>(phase + s.increment);
    if (!(phase > s.limit)) return false;
    phase = static_cast<float>(phase - s.span);
  } else {
    phase = static_cast<float>(phase - s.increment);
    if (!(phase < s.limit)) return false;
    phase = static_cast<float>(phase + s.span);
  }
  return true;
}

// The value after a step of Square or a ramp, which follows from the new phase alone.
inline float LfoValueOfPhase(const LfoSettings& s, float phase) {
  if (s.shape == kLfoSquare) return static_cast<float>(phase > 0.5f ? s.depth * 0.5 : -s.depth * 0.5);
  return static_cast<float>(s.depth * phase);
}

// Sample and hold's value from the draw r at a wrap.
inline float SampleAndHoldValue(const LfoSettings& s, int r) {
  return static_cast<float>(r / static_cast<double>(CRandomGenerator::kMax) * s.depth - s.depth);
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

}  // namespace engine_detail
