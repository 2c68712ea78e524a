#pragma once
// The per-sample procedure every voice shares: glide the frequency and the
// amplitude from the previous block's end towards this block's targets, let
// the LFO act on them, take one waveform step, and add the sample into both
// channels with the pan weighting and a clamp on the running sum.
//
// The frames are worked in short runs, stage by stage, so that the sin calls
// of a run (the LFO's and the voice's) do not wait on one another; each frame
// still computes exactly what it would alone. Every parameter read once per
// frame is read in frame order, and the sample rate once per frame for the
// LFO and the voice together, so each run is one that the frame-at-a-time
// order could also have produced under concurrent changes. Random draws stay
// in frame order: the LFO's, then the voice's.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <type_traits>

#include "engine/engine_math.h"
#include "engine/lfo_step.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"

namespace tinkertone {

inline constexpr int kRunLength = 32;

// What a voice supplies; j is the frame's place in its run.
template <class V>
concept FrameVoice = requires(V& voice, int j, int f, double rate, double sine, float a) {
  typename std::bool_constant<V::kHasFrequency>;          // it plays a pitch: f glides, the LFO may move it
  typename std::bool_constant<V::kCallsSin>;              // Finish is handed sin(Advance's result)
  voice.Prepare(j);                                       // after frame j's LFO phase step (Noise draws here)
  { voice.Advance(j, f, rate) } -> std::same_as<double>;  // in frame order: moves the phases
  { voice.Finish(j, sine, a) } -> std::same_as<float>;    // forms the sample
};

struct ChannelGains {
  float channel1;
  float channel2;
};

// Linear law with full level on both channels at the centre.
inline ChannelGains GainsFromPan(float pan) {
  if (pan > 0.0f) return {static_cast<float>(1.0 - pan), 1.0f};
  if (pan < 0.0f) return {1.0f, static_cast<float>(1.0 + pan)};
  return {1.0f, 1.0f};
}

// Clamps after each oscillator, so the second one adds to what the first left.
inline void AddClamped(float* channel, int i, float sample, float gain) {
  if (channel == nullptr) return;
  const float weighted = static_cast<float>(static_cast<double>(sample) * gain);
  float v = static_cast<float>(static_cast<double>(channel[i]) + weighted);
  if (v > 1.0f) {
    v = 1.0f;
  } else if (v < -1.0f) {
    v = -1.0f;
  }
  channel[i] = v;
}

template <FrameVoice Voice>
inline void RunVoiceFrames(CSynthEngine& engine, CRandomGenerator& random, int oscIndex, int targetFrequency,
                           float targetAmplitude, float* channel1, float* channel2, int frameCount,
                           Voice& voice) {
  const ChannelGains gains = GainsFromPan(Load(engine.osc[oscIndex].pan));
  if (frameCount < 1) return;
  const double n = static_cast<float>(frameCount);
  const double target = static_cast<float>(targetFrequency);
  // Only the render thread writes the LFO's state, so a local copy is exact.
  float lfoPhase = Load(engine.lfoPhase);
  float lfoValue = Load(engine.lfoValue);
  HeldLfoSine heldSine;

  for (int start = 0; start < frameCount; start += kRunLength) {
    const int count = std::min(kRunLength, frameCount - start);
    int f[kRunLength];
    float a[kRunLength];
    double rateBase[kRunLength];
    LfoUpdate update[kRunLength];
    float lfoStepPhase[kRunLength];
    double lfoDepth[kRunLength];
    float value[kRunLength];
    double sinArgument[kRunLength];

    // Glide and LFO phase.
    for (int j = 0; j < count; ++j) {
      const int i = start + j;
      // t and u are single precision, and the blend truncates: with frame
      // counts that are not powers of two a steady pitch can run 1 Hz low.
      const float t = static_cast<float>(i / n);
      const float u = static_cast<float>(1.0 - t);
      f[j] = 0;
      if constexpr (Voice::kHasFrequency) {
        f[j] = SaturatingTruncate(Load(engine.prevFrequency[oscIndex]) * static_cast<double>(u) + target * t);
      }
      a[j] = static_cast<float>(Load(engine.prevAmplitude[oscIndex]) * static_cast<double>(u) +
                                static_cast<double>(targetAmplitude) * t);
      rateBase[j] = Load(engine.sampleRate);
      update[j] = LfoUpdate::kHold;
      const int shape = Load(engine.lfoWaveform);
      if (IsLfoShape(shape)) {
        lfoDepth[j] = Load(engine.lfoDepth);
        const LfoAdvance step =
            AdvanceLfo(shape, Load(engine.lfoRate), rateBase[j], lfoDepth[j], lfoPhase, random);
        update[j] = step.update;
        value[j] = step.value;
        lfoStepPhase[j] = lfoPhase;
        Store(engine.lfoPhase, lfoPhase);
      }
      voice.Prepare(j);
    }
    // LFO values: the sin calls of the run are independent of each other.
    for (int j = 0; j < count; ++j) {
      if (update[j] == LfoUpdate::kSine) {
        lfoValue = static_cast<float>(heldSine.Of(lfoStepPhase[j]) * lfoDepth[j]);
      } else if (update[j] == LfoUpdate::kSet) {
        lfoValue = value[j];
      }
      value[j] = lfoValue;
    }
    Store(engine.lfoValue, lfoValue);
    // Modulation, then the waveform's phases in frame order.
    for (int j = 0; j < count; ++j) {
      ApplyLfo(Load(engine.lfoDestination), value[j], Voice::kHasFrequency ? &f[j] : nullptr, &a[j]);
      sinArgument[j] = voice.Advance(j, f[j], rateBase[j]);
    }
    // Samples into the channels.
    for (int j = 0; j < count; ++j) {
      const double sine = Voice::kCallsSin ? std::sin(sinArgument[j]) : 0.0;
      const float s = voice.Finish(j, sine, a[j]);
      AddClamped(channel1, start + j, s, gains.channel1);
      AddClamped(channel2, start + j, s, gains.channel2);
    }
  }
}

}  // namespace tinkertone
