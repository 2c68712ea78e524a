// The six waveform steps. All voices share the oscillator's phase field, each
// in its own units, and correct it at most once per sample, so a phase taken
// over from another voice returns to range one correction per frame. Only the
// voices write phase, pwmPhase and lastSample, so each voice reads them once
// per call and stores them every frame for the panel's indicators.

#include <cmath>
#include <cstdint>

#include "engine/engine_math.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"
#include "engine/voice_frame.h"

using tinkertone::kFullCircle;
using tinkertone::kRunLength;
using tinkertone::Load;
using tinkertone::RunVoiceFrames;
using tinkertone::Store;

namespace {

// Peaks at twice the frame amplitude, unlike the other voices.
struct SineVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = true;
  SynthOsc& osc;
  float phase = Load(osc.phase);

  void Prepare(int) {}
  double Advance(int, int f, double rateBase) {
    phase = static_cast<float>(phase + f * kFullCircle / rateBase);
    if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
    Store(osc.phase, phase);
    return phase;
  }
  float Finish(int, double sine, float a) {
    const float s = static_cast<float>(static_cast<float>(sine) * (static_cast<double>(a) + a));
    Store(osc.lastSample, s);
    return s;
  }
};

struct SawtoothVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = false;
  SynthOsc& osc;
  float p = Load(osc.phase);
  float phase[kRunLength] = {};

  void Prepare(int) {}
  double Advance(int j, int f, double rateBase) {
    const int64_t d = 2 * static_cast<int64_t>(f);  // wide: f may be saturated
    p = static_cast<float>(p + static_cast<double>(d) / rateBase);
    if (p > 1.0f) p = static_cast<float>(p - 2.0);
    Store(osc.phase, p);
    phase[j] = p;
    return 0.0;
  }
  float Finish(int j, double, float a) {
    const float s = static_cast<float>(static_cast<double>(phase[j]) * a);
    Store(osc.lastSample, s);
    return s;
  }
};

// Keeps its direction (+1 up, -1 down) in lastSample instead of the sample.
// A turn folds to 1 - phase or -1 - phase, so the wave repeats at half f.
struct TriangleVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = false;
  SynthOsc& osc;
  float p = Load(osc.phase);
  float direction = Load(osc.lastSample);
  float phase[kRunLength] = {};

  void Prepare(int) {}
  double Advance(int j, int f, double rateBase) {
    if (direction != 1.0f && direction != -1.0f) {
      direction = 1.0f;
      Store(osc.lastSample, direction);
    }
    const double increment = static_cast<double>(f) / rateBase;
    if (direction > 0.0f) {
      p = static_cast<float>(increment + p);
      if (p > 1.0f) {
        p = static_cast<float>(1.0 - p);
        direction = -1.0f;
        Store(osc.lastSample, direction);
      }
    } else {
      p = static_cast<float>(p - increment);
      if (p < -1.0f) {
        p = static_cast<float>(-1.0 - p);
        direction = 1.0f;
        Store(osc.lastSample, direction);
      }
    }
    Store(osc.phase, p);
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
  double threshold = Load(osc.pulseWidth) * 0.5;
  float p = Load(osc.phase);
  float phase[kRunLength] = {};

  void Prepare(int) {}
  double Advance(int j, int f, double rateBase) {
    p = static_cast<float>(static_cast<double>(f) / rateBase + p);
    if (p > 1.0f) p = static_cast<float>(p - 1.0);
    Store(osc.phase, p);
    phase[j] = p;
    return 0.0;
  }
  float Finish(int j, double, float a) {
    const float s = phase[j] > threshold ? a : -a;
    Store(osc.lastSample, s);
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
  double depth = Load(osc.pwmDepth);
  float modPhase = Load(osc.pwmPhase);
  float p = Load(osc.phase);
  float phase[kRunLength] = {};

  void Prepare(int) {}
  double Advance(int j, int f, double rateBase) {
    modPhase = static_cast<float>(modPhase + Load(osc.pwmRate) * kFullCircle / rateBase);
    if (modPhase > kFullCircle) modPhase = static_cast<float>(modPhase - kFullCircle);
    Store(osc.pwmPhase, modPhase);
    p = static_cast<float>(static_cast<double>(f) / rateBase + p);
    if (p > 1.0f) p = static_cast<float>(p - 1.0);
    Store(osc.phase, p);
    phase[j] = p;
    return modPhase;
  }
  float Finish(int j, double sine, float a) {
    const float m = static_cast<float>(sine);
    const float width = static_cast<float>(0.5 + ((m + 1.0) * 0.5 * depth) * 0.5);
    const float s = phase[j] > width ? a : -a;
    Store(osc.lastSample, s);
    return s;
  }
};

// No frequency and no phase: r / 32767 x 2a - a, r drawn after the frame's LFO step.
struct NoiseVoice {
  static constexpr bool kHasFrequency = false;
  static constexpr bool kCallsSin = false;
  SynthOsc& osc;
  CRandomGenerator& random;
  int draw[kRunLength] = {};

  void Prepare(int j) { draw[j] = random.Next(); }
  double Advance(int, int, double) { return 0.0; }
  float Finish(int j, double, float a) {
    const float s = static_cast<float>(
        draw[j] / static_cast<double>(CRandomGenerator::kMax) * (static_cast<double>(a) + a) - a);
    Store(osc.lastSample, s);
    return s;
  }
};

}  // namespace

void CSynthEngine::RenderSine(int oscIndex, int targetFrequency, float targetAmplitude, float* channel1,
                              float* channel2, int frameCount) {
  SineVoice voice{osc[oscIndex]};
  RunVoiceFrames(*this, m_random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void CSynthEngine::RenderSawtooth(int oscIndex, int targetFrequency, float targetAmplitude, float* channel1,
                                  float* channel2, int frameCount) {
  SawtoothVoice voice{osc[oscIndex]};
  RunVoiceFrames(*this, m_random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void CSynthEngine::RenderTriangle(int oscIndex, int targetFrequency, float targetAmplitude, float* channel1,
                                  float* channel2, int frameCount) {
  TriangleVoice voice{osc[oscIndex]};
  RunVoiceFrames(*this, m_random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void CSynthEngine::RenderPulse(int oscIndex, int targetFrequency, float targetAmplitude, float* channel1,
                               float* channel2, int frameCount) {
  PulseVoice voice{osc[oscIndex]};
  RunVoiceFrames(*this, m_random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void CSynthEngine::RenderPwm(int oscIndex, int targetFrequency, float targetAmplitude, float* channel1,
                             float* channel2, int frameCount) {
  PwmVoice voice{osc[oscIndex]};
  RunVoiceFrames(*this, m_random, oscIndex, targetFrequency, targetAmplitude, channel1, channel2, frameCount,
                 voice);
}

void CSynthEngine::RenderNoise(int oscIndex, int /*targetFrequency*/, float targetAmplitude, float* channel1,
                               float* channel2, int frameCount) {
  NoiseVoice voice{osc[oscIndex], m_random};
  RunVoiceFrames(*this, m_random, oscIndex, 0, targetAmplitude, channel1, channel2, frameCount, voice);
}
