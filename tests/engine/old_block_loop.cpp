// The engine's block loop as it was before its frame loop was made lean and
// its sine fast: the oracle of the randomised twin test. A copy kept apart
// from the product, working on an engine's public fields, its classic voice's state and a random
// generator of its own, with the C library's sin.

#include "tests/engine/old_block_loop.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/relaxed_atomic.h"

namespace old_block_loop {

namespace {

using engine_detail::Load;
using engine_detail::Store;

// The single-precision value nearest 2 pi, used for every increment and wrap.
inline constexpr double kFullCircle = 6.2831854820251465;

// Truncation toward zero; NaN gives 0, values beyond the int range give
// INT_MIN or INT_MAX. In-range values convert exactly as a cast would.
inline int SaturatingTruncate(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483648.0) return INT_MAX;
  if (x <= -2147483649.0) return INT_MIN;
  return static_cast<int>(x);
}

// a + b without signed overflow: the exact sum clipped to the int range.
inline int SaturatingAdd(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

enum class LfoUpdate { kHold, kSet, kSine };

struct LfoAdvance {
  LfoUpdate update;
  float value;  // the new value when update is kSet
};

inline bool IsLfoShape(int shape) { return shape >= 0 && shape <= 4; }

// One step of phase for a known shape; each shape corrects at most once, so a
// phase another shape left out of range comes back gradually.
inline LfoAdvance AdvanceLfo(int shape, double rate, double rateBase, double depth, float& phase,
                             CRandomGenerator& random) {
  switch (shape) {
    case 0:  // Sine, -depth..+depth; the value needs sin(phase)
      phase = static_cast<float>(phase + rate * kFullCircle / rateBase);
      if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
      return {LfoUpdate::kSine, 0.0f};
    case 1:  // Square, half the depth either way
      phase = static_cast<float>(phase + rate / rateBase);
      if (phase > 1.0f) phase = static_cast<float>(phase - 1.0);
      return {LfoUpdate::kSet, static_cast<float>(phase > 0.5f ? depth * 0.5 : -depth * 0.5)};
    case 2:  // Ramp up, -1..1
      phase = static_cast<float>(phase + rate * 2.0 / rateBase);
      if (phase > 1.0f) phase = static_cast<float>(phase - 2.0);
      return {LfoUpdate::kSet, static_cast<float>(depth * phase)};
    case 3:  // Ramp down, 2..0, so never negative
      phase = static_cast<float>(phase - rate * 2.0 / rateBase);
      if (phase < 0.0f) phase = static_cast<float>(phase + 2.0);
      return {LfoUpdate::kSet, static_cast<float>(depth * phase)};
    default:  // Sample and hold: a fresh draw at each wrap, -depth..0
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

// 1 scales the amplitude by (value + 1) / 2 within 0..1; 2 moves the
// frequency by value x 100 Hz, truncated and never below 0.
inline void ApplyLfo(int destination, float value, int* frequency, float* amplitude) {
  if (destination == 1 && amplitude != nullptr) {
    float a = static_cast<float>((value + 1.0) * 0.5 * *amplitude);
    if (a < 0.0f) {
      a = 0.0f;
    } else if (a > 1.0f) {
      a = 1.0f;
    }
    *amplitude = a;
  } else if (destination == 2 && frequency != nullptr) {
    const int g = SaturatingTruncate(value * 100.0 + *frequency);
    *frequency = g < 0 ? 0 : g;
  }
}

inline constexpr int kRunLength = 32;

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

template <class Voice>
inline void RunVoiceFrames(CSynthEngine& engine, CRandomGenerator& random, int oscIndex, int targetFrequency,
                           float targetAmplitude, float* channel1, float* channel2, int frameCount,
                           Voice& voice) {
  const ChannelGains gains = GainsFromPan(Load(engine.osc[oscIndex].pan));
  if (frameCount < 1) return;
  const double n = static_cast<float>(frameCount);
  const double target = static_cast<float>(targetFrequency);
  // Only the render thread writes the LFO's state, so a local copy is exact.
  float lfoPhase = Load(engine.ClassicState().lfoPhase);
  float lfoValue = Load(engine.ClassicState().lfoValue);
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
        f[j] = SaturatingTruncate(
            Load(engine.ClassicState().prevFrequency[oscIndex]) * static_cast<double>(u) + target * t);
      }
      a[j] = static_cast<float>(Load(engine.ClassicState().prevAmplitude[oscIndex]) * static_cast<double>(u) +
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
        Store(engine.ClassicState().lfoPhase, lfoPhase);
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
    Store(engine.ClassicState().lfoValue, lfoValue);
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

// Peaks at twice the frame amplitude, unlike the other voices.
struct SineVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = true;
  SynthOsc& osc;
  ClassicOscState& running;
  float phase = Load(running.phase);

  void Prepare(int) {}
  double Advance(int, int f, double rateBase) {
    phase = static_cast<float>(phase + f * kFullCircle / rateBase);
    if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
    Store(running.phase, phase);
    return phase;
  }
  float Finish(int, double sine, float a) {
    const float s = static_cast<float>(static_cast<float>(sine) * (static_cast<double>(a) + a));
    Store(running.lastSample, s);
    return s;
  }
};

struct SawtoothVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = false;
  SynthOsc& osc;
  ClassicOscState& running;
  float p = Load(running.phase);
  float phase[kRunLength] = {};

  void Prepare(int) {}
  double Advance(int j, int f, double rateBase) {
    const int64_t d = 2 * static_cast<int64_t>(f);  // wide: f may be saturated
    p = static_cast<float>(p + static_cast<double>(d) / rateBase);
    if (p > 1.0f) p = static_cast<float>(p - 2.0);
    Store(running.phase, p);
    phase[j] = p;
    return 0.0;
  }
  float Finish(int j, double, float a) {
    const float s = static_cast<float>(static_cast<double>(phase[j]) * a);
    Store(running.lastSample, s);
    return s;
  }
};

// Keeps its direction (+1 up, -1 down) in lastSample instead of the sample.
// A turn folds to 1 - phase or -1 - phase, so the wave repeats at half f.
struct TriangleVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = false;
  SynthOsc& osc;
  ClassicOscState& running;
  float p = Load(running.phase);
  float direction = Load(running.lastSample);
  float phase[kRunLength] = {};

  void Prepare(int) {}
  double Advance(int j, int f, double rateBase) {
    if (direction != 1.0f && direction != -1.0f) {
      direction = 1.0f;
      Store(running.lastSample, direction);
    }
    const double increment = static_cast<double>(f) / rateBase;
    if (direction > 0.0f) {
      p = static_cast<float>(increment + p);
      if (p > 1.0f) {
        p = static_cast<float>(1.0 - p);
        direction = -1.0f;
        Store(running.lastSample, direction);
      }
    } else {
      p = static_cast<float>(p - increment);
      if (p < -1.0f) {
        p = static_cast<float>(-1.0 - p);
        direction = 1.0f;
        Store(running.lastSample, direction);
      }
    }
    Store(running.phase, p);
    phase[j] = p;
    return 0.0;
  }
  float Finish(int j, double, float a) { return static_cast<float>(static_cast<double>(a) * phase[j]); }
};

// Low for the first pulseWidth / 2 of each cycle; the width is read once per call.
struct PulseVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = false;
  SynthOsc& osc;
  ClassicOscState& running;
  double threshold = Load(osc.pulseWidth) * 0.5;
  float p = Load(running.phase);
  float phase[kRunLength] = {};

  void Prepare(int) {}
  double Advance(int j, int f, double rateBase) {
    p = static_cast<float>(static_cast<double>(f) / rateBase + p);
    if (p > 1.0f) p = static_cast<float>(p - 1.0);
    Store(running.phase, p);
    phase[j] = p;
    return 0.0;
  }
  float Finish(int j, double, float a) {
    const float s = phase[j] > threshold ? a : -a;
    Store(running.lastSample, s);
    return s;
  }
};

// A pulse whose switching point the oscillator's own slow sine moves between
// 0.5 and 0.5 + depth / 2 of the cycle. Depth is read once per call, the
// modulator's rate every frame.
struct PwmVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = true;
  SynthOsc& osc;
  ClassicOscState& running;
  double depth = Load(osc.pwmDepth);
  float modPhase = Load(running.pwmPhase);
  float p = Load(running.phase);
  float phase[kRunLength] = {};

  void Prepare(int) {}
  double Advance(int j, int f, double rateBase) {
    modPhase = static_cast<float>(modPhase + Load(osc.pwmRate) * kFullCircle / rateBase);
    if (modPhase > kFullCircle) modPhase = static_cast<float>(modPhase - kFullCircle);
    Store(running.pwmPhase, modPhase);
    p = static_cast<float>(static_cast<double>(f) / rateBase + p);
    if (p > 1.0f) p = static_cast<float>(p - 1.0);
    Store(running.phase, p);
    phase[j] = p;
    return modPhase;
  }
  float Finish(int j, double sine, float a) {
    const float m = static_cast<float>(sine);
    const float width = static_cast<float>(0.5 + ((m + 1.0) * 0.5 * depth) * 0.5);
    const float s = phase[j] > width ? a : -a;
    Store(running.lastSample, s);
    return s;
  }
};

// No frequency and no phase: r / 32767 x 2a - a, r drawn after the frame's LFO step.
struct NoiseVoice {
  static constexpr bool kHasFrequency = false;
  static constexpr bool kCallsSin = false;
  SynthOsc& osc;
  ClassicOscState& running;
  CRandomGenerator& random;
  int draw[kRunLength] = {};

  void Prepare(int j) { draw[j] = random.Next(); }
  double Advance(int, int, double) { return 0.0; }
  float Finish(int j, double, float a) {
    const float s = static_cast<float>(
        draw[j] / static_cast<double>(CRandomGenerator::kMax) * (static_cast<double>(a) + a) - a);
    Store(running.lastSample, s);
    return s;
  }
};

void RenderSine(CSynthEngine& e, CRandomGenerator& random, int oscIndex, int targetFrequency,
                float targetAmplitude, float* channel1, float* channel2, int frameCount) {
  SineVoice voice{e.osc[oscIndex], e.ClassicState().osc[oscIndex]};
  RunVoiceFrames(e, random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void RenderSawtooth(CSynthEngine& e, CRandomGenerator& random, int oscIndex, int targetFrequency,
                    float targetAmplitude, float* channel1, float* channel2, int frameCount) {
  SawtoothVoice voice{e.osc[oscIndex], e.ClassicState().osc[oscIndex]};
  RunVoiceFrames(e, random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void RenderTriangle(CSynthEngine& e, CRandomGenerator& random, int oscIndex, int targetFrequency,
                    float targetAmplitude, float* channel1, float* channel2, int frameCount) {
  TriangleVoice voice{e.osc[oscIndex], e.ClassicState().osc[oscIndex]};
  RunVoiceFrames(e, random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void RenderPulse(CSynthEngine& e, CRandomGenerator& random, int oscIndex, int targetFrequency,
                 float targetAmplitude, float* channel1, float* channel2, int frameCount) {
  PulseVoice voice{e.osc[oscIndex], e.ClassicState().osc[oscIndex]};
  RunVoiceFrames(e, random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void RenderPwm(CSynthEngine& e, CRandomGenerator& random, int oscIndex, int targetFrequency,
               float targetAmplitude, float* channel1, float* channel2, int frameCount) {
  PwmVoice voice{e.osc[oscIndex], e.ClassicState().osc[oscIndex]};
  RunVoiceFrames(e, random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void RenderNoise(CSynthEngine& e, CRandomGenerator& random, int oscIndex, int /*targetFrequency*/,
                 float targetAmplitude, float* channel1, float* channel2, int frameCount) {
  NoiseVoice voice{e.osc[oscIndex], e.ClassicState().osc[oscIndex], random};
  RunVoiceFrames(e, random, oscIndex, 0, targetAmplitude, channel1, channel2, frameCount, voice);
}

void Clear(float* channel, int frameCount) {
  if (channel == nullptr) return;
  for (int i = 0; i < frameCount; ++i) channel[i] = 0.0f;
}

}  // namespace

void Render(CSynthEngine& e, CRandomGenerator& random, float* channel1, float* channel2, int frameCount) {
  Clear(channel1, frameCount);
  Clear(channel2, frameCount);

  const float savedLfoPhase = Load(e.ClassicState().lfoPhase);
  const float savedLfoValue = Load(e.ClassicState().lfoValue);
  for (int i = 0; i < 2; ++i) {
    // A cleared gate uses the fixed factor 127 instead of the volume.
    const double gain = Load(e.gate) != 0 ? static_cast<double>(Load(e.volume)) : 127.0;
    const float targetAmplitude = static_cast<float>(Load(e.osc[i].level) * gain);
    const int targetFrequency = i == 0 ? Load(e.frequency) : SaturatingAdd(Load(e.frequency), Load(e.detune));
    if (i == 1) {
      if (targetFrequency < 1) continue;
      Store(e.ClassicState().lfoPhase, savedLfoPhase);
      Store(e.ClassicState().lfoValue, savedLfoValue);
    }
    switch (Load(e.osc[i].waveform)) {
      case 0:
        RenderSine(e, random, i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case 1:
        RenderSawtooth(e, random, i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case 2:
        RenderTriangle(e, random, i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case 3:
        RenderPulse(e, random, i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case 4:
        RenderPwm(e, random, i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case 5:
        RenderNoise(e, random, i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      default:
        break;  // unknown code: silent, and the LFO does not move
    }
  }

  // Read afresh: a change that landed during the block becomes the next start directly.
  for (int i = 0; i < 2; ++i) {
    Store(e.ClassicState().prevAmplitude[i],
          static_cast<float>(static_cast<double>(Load(e.osc[i].level)) * Load(e.volume)));
  }
  Store(e.ClassicState().prevFrequency[0], Load(e.frequency));
  Store(e.ClassicState().prevFrequency[1], SaturatingAdd(Load(e.frequency), Load(e.detune)));
}

}  // namespace old_block_loop
