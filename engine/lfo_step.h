#pragma once
// The LFO's step split into its parts, so that StepLfo and the block path of
// the voices share one definition: advance the phase (and for every shape but
// Sine, the value), form the Sine value, apply the value to a frame.

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/engine_math.h"
#include "engine/random_generator.h"
#include "engine/waveform_codes.h"

namespace tinkertone {

enum class LfoUpdate { kHold, kSet, kSine };

struct LfoAdvance {
  LfoUpdate update;
  float value;  // the new value when update is kSet
};

inline bool IsLfoShape(int shape) { return shape >= kLfoSine && shape <= kLfoSampleAndHold; }

// One step of phase for a known shape; each shape corrects at most once, so a
// phase another shape left out of range comes back gradually.
inline LfoAdvance AdvanceLfo(int shape, double rate, double rateBase, double depth, float& phase,
                             CRandomGenerator& random) {
  switch (shape) {
    case kLfoSine:  // -depth..+depth; the value needs sin(phase)
      phase = static_cast<float>(phase + rate * kFullCircle / rateBase);
      if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
      return {LfoUpdate::kSine, 0.0f};
    case kLfoSquare:  // half the depth either way
      phase = static_cast<float>(phase + rate / rateBase);
      if (phase > 1.0f) phase = static_cast<float>(phase - 1.0);
      return {LfoUpdate::kSet, static_cast<float>(phase > 0.5f ? depth * 0.5 : -depth * 0.5)};
    case kLfoRampUp:  // -1..1
      phase = static_cast<float>(phase + rate * 2.0 / rateBase);
      if (phase > 1.0f) phase = static_cast<float>(phase - 2.0);
      return {LfoUpdate::kSet, static_cast<float>(depth * phase)};
    case kLfoRampDown:  // 2..0, so never negative
      phase = static_cast<float>(phase - rate * 2.0 / rateBase);
      if (phase < 0.0f) phase = static_cast<float>(phase + 2.0);
      return {LfoUpdate::kSet, static_cast<float>(depth * phase)};
    default:  // kLfoSampleAndHold, the one known shape left: a fresh draw at each wrap, -depth..0
      phase = static_cast<float>(phase + rate / rateBase);
      if (!(phase > 1.0f)) return {LfoUpdate::kHold, 0.0f};
      phase = static_cast<float>(phase - 1.0);
      const int r = random.Next();
      return {LfoUpdate::kSet,
              static_cast<float>(r / static_cast<double>(CRandomGenerator::kMax) * depth - depth)};
  }
}

inline float LfoSine(float phase) { return static_cast<float>(std::sin(static_cast<double>(phase))); }

inline float SineLfoValue(float phase, double depth) { return static_cast<float>(LfoSine(phase) * depth); }

// At rate 0 (as the panel starts) the Sine LFO holds its phase, and its sine need
// not be taken again for every frame: the same phase bits give the same sine.
class HeldLfoSine {
 public:
  float Of(float phase) {
    const uint32_t bits = std::bit_cast<uint32_t>(phase);
    if (!m_valid || bits != m_phaseBits) {
      m_sine = LfoSine(phase);
      m_phaseBits = bits;
      m_valid = true;
    }
    return m_sine;
  }

 private:
  bool m_valid = false;
  uint32_t m_phaseBits = 0;
  float m_sine = 0.0f;
};

// Amplitude scales the amplitude by (value + 1) / 2 within 0..1; Frequency
// moves the frequency by value x 100 Hz, truncated and never below 0; any
// other destination leaves both alone.
inline void ApplyLfo(int destination, float value, int* frequency, float* amplitude) {
  if (destination == kLfoToAmplitude && amplitude != nullptr) {
    float a = static_cast<float>((value + 1.0) * 0.5 * *amplitude);
    if (a < 0.0f) {
      a = 0.0f;
    } else if (a > 1.0f) {
      a = 1.0f;
    }
    *amplitude = a;
  } else if (destination == kLfoToFrequency && frequency != nullptr) {
    const int g = SaturatingTruncate(value * 100.0 + *frequency);
    *frequency = g < 0 ? 0 : g;
  }
}

}  // namespace tinkertone
