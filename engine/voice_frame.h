#pragma once
// The per-sample procedure every voice shares: glide the frequency and the
// amplitude from the previous block's end towards this block's targets, let
// the LFO act on them, take one waveform step, and add the sample into both
// channels with the pan weighting and a clamp on the running sum.
//
// Every field the frames read is read once, as the call starts. That is the
// order a concurrent change would take if it landed just after the start,
// which the engine's rules allow; so within a call the sample rate, the
// glide's start, the LFO settings and the voice's own settings do not change,
// and every quotient of them is formed once. The frames are worked in runs,
// stage by stage, so that the loops are straight and the sines of a run are
// taken together. Each frame still computes exactly what it would alone, and
// random draws stay in frame order: the LFO's, then the voice's.
//
// Two oscillators may run as two lanes of one pass where that is provably the
// same as one after the other: the LFO draws nothing, so both see the same
// LFO trajectory from the same start, which is then stepped once; a lane that
// draws (Noise) draws from where the generator would stand when its
// oscillator started; their phases advance side by side; and each run adds
// oscillator 1's samples before oscillator 2's, so every buffer element sees
// the same sums.

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "engine/engine_math.h"
#include "engine/fast_sine.h"
#include "engine/lfo_step.h"
#include "engine/random_generator.h"
#include "engine/relaxed_atomic.h"
#include "engine/steady_phase.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"

namespace engine_detail {

// Frames per run; the lights' phases are stored once a run, about every 3 ms
// at 22050 Hz, often enough that they blink as smoothly as before.
inline constexpr int kRunLength = 64;

// What a voice supplies; j is the frame's place in its run. Increment and
// Advance matter only to a voice with kHasFrequency.
template <class V>
concept FrameVoice = requires(V& voice, typename V::State& s, int j, int f, double rate, float sine,
                              float a) {
  typename std::bool_constant<V::kHasFrequency>;        // it plays a pitch: f glides, the LFO may move it
  typename std::bool_constant<V::kCallsSin>;            // Finish is handed sin(Advance's result) as a float
  typename std::bool_constant<V::kDraws>;               // Prepare draws one random number a frame
  voice.state;                                          // the phases Advance moves, as a State
  voice.Begin(rate);                                    // once, before the first frame
  voice.Prepare(j);                                     // after frame j's LFO draw (Noise draws here)
  { voice.Finish(j, sine, a) } -> std::same_as<float>;  // forms the sample
  voice.StoreLights();                                  // after each run: the phases the lights read
  voice.StoreEnd();                                     // after the last frame: phases and last sample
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
inline void AddClamped(float* channel, const float* samples, int count, float gain) {
  if (channel == nullptr) return;
  for (int j = 0; j < count; ++j) {
    const float weighted = static_cast<float>(static_cast<double>(samples[j]) * gain);
    const float v = static_cast<float>(static_cast<double>(channel[j]) + weighted);
    channel[j] = std::min(std::max(v, -1.0f), 1.0f);  // NaN passes, as the comparisons let it
  }
}

// t = i / n for the frames of one run; i * (1 / n) is the same value only when n is a power of two.
inline void BlockFractions(int start, int count, int frameCount, double n, float* t) {
  if ((frameCount & (frameCount - 1)) == 0) {
    const double reciprocal = 1.0 / n;
    for (int j = 0; j < count; ++j) t[j] = static_cast<float>((start + j) * reciprocal);
  } else {
    for (int j = 0; j < count; ++j) t[j] = static_cast<float>((start + j) / n);
  }
}

// One oscillator's share of a pass: its settings, read as it starts, and the
// per-frame values of the current run.
template <FrameVoice Voice>
struct VoiceLane {
  static constexpr bool kDraws = Voice::kDraws;
  Voice& voice;
  ChannelGains gains;
  double glideFrequency;
  double glideAmplitude;
  double target;
  float targetAmplitude;
  float* channel1;
  float* channel2;
  int f[kRunLength];
  float a[kRunLength];
  double increment[kRunLength];
  double sinArgument[kRunLength];
  float sine[kRunLength];
  float samples[kRunLength];

  VoiceLane(CSynthEngine& engine, int oscIndex, int targetFrequency, float targetAmplitudeIn, float* ch1,
            float* ch2, Voice& v)
      : voice(v),
        gains(GainsFromPan(Load(engine.osc[oscIndex].pan))),
        glideFrequency(Load(engine.ClassicState().prevFrequency[oscIndex])),
        glideAmplitude(Load(engine.ClassicState().prevAmplitude[oscIndex])),
        target(static_cast<float>(targetFrequency)),
        targetAmplitude(targetAmplitudeIn),
        channel1(ch1),
        channel2(ch2) {}

  // t and u are single precision, and the blend truncates: with frame counts
  // that are not powers of two a steady pitch can run 1 Hz low.
  void Glide(const float* t, int count) {
    for (int j = 0; j < count; ++j) {
      const float u = static_cast<float>(1.0 - t[j]);
      if constexpr (Voice::kHasFrequency) {
        f[j] = SaturatingTruncate(glideFrequency * static_cast<double>(u) + target * t[j]);
      } else {
        f[j] = 0;
      }
      a[j] = static_cast<float>(glideAmplitude * static_cast<double>(u) +
                                static_cast<double>(targetAmplitude) * t[j]);
    }
  }

  void Modulate(int destination, const float* value, int count, double rateBase) {
    if (destination == kLfoToAmplitude) {
      for (int j = 0; j < count; ++j) a[j] = ModulateAmplitude(value[j], a[j]);
    } else if (destination == kLfoToFrequency && Voice::kHasFrequency) {
      for (int j = 0; j < count; ++j) f[j] = ModulateFrequency(value[j], f[j]);
    }
    if constexpr (Voice::kHasFrequency) {
      for (int j = 0; j < count; ++j) increment[j] = Voice::Increment(f[j], rateBase);
    }
  }

  void Prepare(int j) { voice.Prepare(j); }

  void Advance(int j, typename Voice::State& state) {
    if constexpr (Voice::kCallsSin) {
      sinArgument[j] = voice.Advance(j, increment[j], state);
    } else if constexpr (Voice::kHasFrequency) {
      voice.Advance(j, increment[j], state);
    }
  }

  void Finish(int start, int count) {
    if constexpr (Voice::kCallsSin) RoundedSines(sinArgument, sine, count);
    // A band-limited voice forms its run's wave at once.
    if constexpr (requires { voice.FormRun(sine, count); }) voice.FormRun(sine, count);
    for (int j = 0; j < count; ++j) samples[j] = voice.Finish(j, Voice::kCallsSin ? sine[j] : 0.0f, a[j]);
    AddClamped(channel1 == nullptr ? nullptr : channel1 + start, samples, count, gains.channel1);
    AddClamped(channel2 == nullptr ? nullptr : channel2 + start, samples, count, gains.channel2);
  }
};

// The LFO's phase for each frame of a run, from the phase it left: as many
// steps at once as SteadySteps shows exact, the others one by one. Returns how
// many frames moved it; once a step leaves the phase's bits as they were and
// wraps nothing, every further step of the call repeats it, and held says so.
inline int WalkLfo(const LfoSettings& lfo, float& phase, bool& held, int count, double* phases,
                   bool* wrapped) {
  int j = 0;
  while (j < count && !held) {
    const SteadyRun run = SteadySteps(phase, lfo.increment, lfo.up, lfo.limit, count - j);
    if (run.steps > 0) {
      const double from = phase;
      const int steps = run.step == 0.0 ? 1 : run.steps;
      for (int k = 0; k < steps; ++k) {
        phases[j + k] = from + (k + 1) * run.step;
        wrapped[j + k] = false;
      }
      j += steps;
      phase = static_cast<float>(phases[j - 1]);
      held = run.step == 0.0;
    } else {
      const uint32_t before = std::bit_cast<uint32_t>(phase);
      wrapped[j] = StepLfoPhase(lfo, phase);
      phases[j] = phase;
      held = !wrapped[j] && std::bit_cast<uint32_t>(phase) == before;
      ++j;
    }
  }
  return j;
}

// The frames of one or two lanes. The caller has read the LFO's shape and
// passes it, so that the choice of lanes and the frames agree on it; random
// is where Sample and hold draws, in frame order before the lanes' own draws.
template <class... Lanes>
inline void RunFrames(CSynthEngine& engine, RandomStream& random, int shape, int frameCount,
                      Lanes&... lanes) {
  if (frameCount < 1) return;
  const double n = static_cast<float>(frameCount);
  const double rateBase = Load(engine.sampleRate);
  const int destination = Load(engine.lfoDestination);
  const LfoSettings lfo = LfoSettingsFor(shape, Load(engine.lfoRate), rateBase, Load(engine.lfoDepth));
  (lanes.voice.Begin(rateBase), ...);
  // Only the render thread writes the LFO's state, so a local copy is exact.
  float lfoPhase = Load(engine.ClassicState().lfoPhase);
  float lfoValue = Load(engine.ClassicState().lfoValue);
  bool lfoHeld = !IsLfoShape(shape);
  constexpr bool kLanesDraw = (Lanes::kDraws || ...);

  for (int start = 0; start < frameCount; start += kRunLength) {
    const int count = std::min(kRunLength, frameCount - start);
    float t[kRunLength];
    double lfoPhases[kRunLength];
    bool wrapped[kRunLength];
    float value[kRunLength];
    float lfoSine[kRunLength];

    BlockFractions(start, count, frameCount, n, t);
    (lanes.Glide(t, count), ...);
    const int moved = WalkLfo(lfo, lfoPhase, lfoHeld, count, lfoPhases, wrapped);
    // Each moved frame's value; Sample and hold's come with its draws below.
    if (shape == kLfoSine) {
      RoundedSines(lfoPhases, lfoSine, moved);
      for (int j = 0; j < moved; ++j) value[j] = SineLfoValue(lfoSine[j], lfo.depth);
    } else if (shape != kLfoSampleAndHold) {
      for (int j = 0; j < moved; ++j) value[j] = LfoValueOfPhase(lfo, static_cast<float>(lfoPhases[j]));
    }
    if (shape == kLfoSampleAndHold || kLanesDraw) {
      // Draws in frame order: the LFO's at a wrap, then each lane's.
      for (int j = 0; j < count; ++j) {
        if (shape == kLfoSampleAndHold && j < moved && wrapped[j]) {
          lfoValue = SampleAndHoldValue(lfo, random.Next());
        } else if (j < moved && shape != kLfoSampleAndHold) {
          lfoValue = value[j];
        }
        value[j] = lfoValue;
        (lanes.Prepare(j), ...);
      }
    } else {
      for (int j = 0; j < moved; ++j) lfoValue = value[j];
      for (int j = moved; j < count; ++j) value[j] = lfoValue;
    }
    (lanes.Modulate(destination, value, count, rateBase), ...);
    // The waveforms' phases in frame order, the lanes side by side, each
    // lane's running state in locals so that nothing waits on memory.
    [&](auto... states) {
      for (int j = 0; j < count; ++j) (lanes.Advance(j, states), ...);
      ((lanes.voice.state = states), ...);
    }(lanes.voice.state...);
    (lanes.Finish(start, count), ...);

    if (IsLfoShape(shape)) Store(engine.ClassicState().lfoPhase, lfoPhase);
    (lanes.voice.StoreLights(), ...);
  }
  Store(engine.ClassicState().lfoValue, lfoValue);
  (lanes.voice.StoreEnd(), ...);
}

// One oscillator's call, as the block renderer makes it.
template <FrameVoice Voice>
inline void RunVoiceFrames(CSynthEngine& engine, RandomStream& random, int oscIndex, int targetFrequency,
                           float targetAmplitude, float* channel1, float* channel2, int frameCount,
                           Voice& voice) {
  VoiceLane<Voice> lane(engine, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, voice);
  RunFrames(engine, random, Load(engine.lfoWaveform), frameCount, lane);
}

}  // namespace engine_detail
