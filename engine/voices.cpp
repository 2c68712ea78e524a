// The six waveform steps. All voices share the oscillator's phase field, each
// in its own units, and correct it at most once per sample, so a phase taken
// over from another voice returns to range one correction per frame. Only the
// voices write phase, pwmPhase and lastSample, so each voice reads them once
// per call and stores them when the call ends; pwmPhase, which the panel's
// lights read, also after every run of frames.

#include <algorithm>
#include <cstdint>

#include "engine/band_limited_oscillator.h"
#include "engine/engine_math.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"
#include "engine/voice_frame.h"
#include "engine/waveform_codes.h"

using engine_detail::kFullCircle;
using engine_detail::kRunLength;
using engine_detail::Load;
using engine_detail::RunVoiceFrames;
using engine_detail::Store;

namespace {

// Peaks at twice the frame amplitude, unlike the other voices.
struct SineVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = true;
  static constexpr bool kDraws = false;
  struct State {
    float phase;
  };
  const SynthOsc& osc;
  ClassicOscState& running;
  State state{Load(running.phase)};
  float last = Load(running.lastSample);

  void Begin(double) {}
  void Prepare(int) {}
  static double Increment(int f, double rateBase) { return f * kFullCircle / rateBase; }
  double Advance(int, double increment, State& s) {
    s.phase = static_cast<float>(s.phase + increment);
    if (s.phase > kFullCircle) s.phase = static_cast<float>(s.phase - kFullCircle);
    return s.phase;
  }
  float Finish(int, float sine, float a) {
    last = static_cast<float>(sine * (static_cast<double>(a) + a));
    return last;
  }
  void StoreLights() {}
  void StoreEnd() {
    Store(running.phase, state.phase);
    Store(running.lastSample, last);
  }
};

struct SawtoothVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = false;
  static constexpr bool kDraws = false;
  struct State {
    float p;
  };
  const SynthOsc& osc;
  ClassicOscState& running;
  State state{Load(running.phase)};
  float last = Load(running.lastSample);
  float phase[kRunLength] = {};

  void Begin(double) {}
  void Prepare(int) {}
  // d = 2 f in a wide integer (f may be saturated), which 2.0 x f gives exactly in a double.
  static double Increment(int f, double rateBase) { return 2.0 * f / rateBase; }
  double Advance(int j, double increment, State& s) {
    s.p = static_cast<float>(s.p + increment);
    if (s.p > 1.0f) s.p = static_cast<float>(s.p - 2.0);
    phase[j] = s.p;
    return 0.0;
  }
  float Finish(int j, float, float a) {
    last = static_cast<float>(static_cast<double>(phase[j]) * a);
    return last;
  }
  void StoreLights() {}
  void StoreEnd() {
    Store(running.phase, state.p);
    Store(running.lastSample, last);
  }
};

// Keeps its direction (+1 up, -1 down) in lastSample instead of the sample.
// A turn folds to 1 - phase or -1 - phase, so the wave repeats at half f.
struct TriangleVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = false;
  static constexpr bool kDraws = false;
  struct State {
    float p;
    float direction;
  };
  const SynthOsc& osc;
  ClassicOscState& running;
  State state{Load(running.phase), Load(running.lastSample)};
  float phase[kRunLength] = {};

  // Only a call's first frame can find a direction other than +1 or -1.
  void Begin(double) {
    if (state.direction != 1.0f && state.direction != -1.0f) state.direction = 1.0f;
  }
  void Prepare(int) {}
  static double Increment(int f, double rateBase) { return static_cast<double>(f) / rateBase; }
  // Selects rather than branches on the direction, which turns twice a cycle.
  double Advance(int j, double increment, State& s) {
    const bool up = s.direction > 0.0f;
    s.p = static_cast<float>(up ? increment + s.p : s.p - increment);
    if (up ? s.p > 1.0f : s.p < -1.0f) {
      s.p = static_cast<float>((up ? 1.0 : -1.0) - s.p);
      s.direction = up ? -1.0f : 1.0f;
    }
    phase[j] = s.p;
    return 0.0;
  }
  float Finish(int j, float, float a) { return static_cast<float>(static_cast<double>(a) * phase[j]); }
  void StoreLights() {}
  void StoreEnd() {
    Store(running.phase, state.p);
    Store(running.lastSample, state.direction);
  }
};

// Low for the first pulseWidth / 2 of each cycle; the width is read once per call.
struct PulseVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = false;
  static constexpr bool kDraws = false;
  struct State {
    float p;
  };
  const SynthOsc& osc;
  ClassicOscState& running;
  double threshold = Load(osc.pulseWidth) * 0.5;
  State state{Load(running.phase)};
  float last = Load(running.lastSample);
  float phase[kRunLength] = {};

  void Begin(double) {}
  void Prepare(int) {}
  static double Increment(int f, double rateBase) { return static_cast<double>(f) / rateBase; }
  double Advance(int j, double increment, State& s) {
    s.p = static_cast<float>(increment + s.p);
    if (s.p > 1.0f) s.p = static_cast<float>(s.p - 1.0);
    phase[j] = s.p;
    return 0.0;
  }
  float Finish(int j, float, float a) {
    last = phase[j] > threshold ? a : -a;
    return last;
  }
  void StoreLights() {}
  void StoreEnd() {
    Store(running.phase, state.p);
    Store(running.lastSample, last);
  }
};

// A pulse whose switching point the oscillator's own slow sine moves between
// 0.5 and 0.5 + depth / 2 of the cycle. Depth and the modulator's rate are
// read once per call.
struct PwmVoice {
  static constexpr bool kHasFrequency = true;
  static constexpr bool kCallsSin = true;
  static constexpr bool kDraws = false;
  struct State {
    float modPhase;
    float p;
  };
  const SynthOsc& osc;
  ClassicOscState& running;
  double depth = Load(osc.pwmDepth);
  double modIncrement = 0.0;
  State state{Load(running.pwmPhase), Load(running.phase)};
  float last = Load(running.lastSample);
  float phase[kRunLength] = {};

  void Begin(double rateBase) { modIncrement = Load(osc.pwmRate) * kFullCircle / rateBase; }
  void Prepare(int) {}
  static double Increment(int f, double rateBase) { return static_cast<double>(f) / rateBase; }
  double Advance(int j, double increment, State& s) {
    s.modPhase = static_cast<float>(s.modPhase + modIncrement);
    if (s.modPhase > kFullCircle) s.modPhase = static_cast<float>(s.modPhase - kFullCircle);
    s.p = static_cast<float>(increment + s.p);
    if (s.p > 1.0f) s.p = static_cast<float>(s.p - 1.0);
    phase[j] = s.p;
    return s.modPhase;
  }
  float Width(float m) const { return static_cast<float>(0.5 + ((m + 1.0) * 0.5 * depth) * 0.5); }
  float Finish(int j, float m, float a) {
    last = phase[j] > Width(m) ? a : -a;
    return last;
  }
  void StoreLights() { Store(running.pwmPhase, state.modPhase); }
  void StoreEnd() {
    Store(running.pwmPhase, state.modPhase);
    Store(running.phase, state.p);
    Store(running.lastSample, last);
  }
};

// No frequency and no phase: r / 32767 x 2a - a, r drawn after the frame's LFO step.
struct NoiseVoice {
  static constexpr bool kHasFrequency = false;
  static constexpr bool kCallsSin = false;
  static constexpr bool kDraws = true;
  struct State {};
  const SynthOsc& osc;
  ClassicOscState& running;
  RandomStream& random;
  State state = {};
  float last = Load(running.lastSample);
  int draw[kRunLength] = {};

  void Begin(double) {}
  void Prepare(int j) { draw[j] = random.Next(); }
  float Finish(int j, float, float a) {
    last = static_cast<float>(
        draw[j] / static_cast<double>(CRandomGenerator::kMax) * (static_cast<double>(a) + a) - a);
    return last;
  }
  void StoreLights() {}
  void StoreEnd() { Store(running.lastSample, last); }
};

// The band-limited twins: the naive voice's phases, frame by frame, and each
// frame's sample read from the tables where that phase stands in the wave's cycle
// (cycle), their partials chosen by the cycles a frame moves (step).
struct BandLimitedRun {
  double cycle[kRunLength] = {};
  double step[kRunLength] = {};
  double wave[kRunLength] = {};

  void Note(int j, double cycle_, double step_) {
    cycle[j] = cycle_;
    step[j] = step_;
  }
  void Pulse(const double* width, int count) {
    BandLimitedOscillator::RenderAt(BandLimitedShape::kPulse, cycle, step, width, wave, count);
  }
};

// The ramp from -1 at p = -1 to +1 at p = +1 is one cycle.
struct BandLimitedSawtoothVoice : SawtoothVoice {
  BandLimitedRun run;
  double Advance(int j, double increment, State& s) {
    SawtoothVoice::Advance(j, increment, s);
    run.Note(j, (s.p + 1.0) * 0.5, increment * 0.5);
    return 0.0;
  }
  void FormRun(const float*, int count) {
    BandLimitedOscillator::RenderAt(BandLimitedShape::kSawtooth, run.cycle, run.step, nullptr, run.wave,
                                    count);
  }
  float Finish(int j, float, float a) {
    last = static_cast<float>(run.wave[j] * a);
    return last;
  }
};

// Classic's triangle climbs from 0 to +1, falls back to 0, descends to -1 and
// returns to 0: one cycle of two folds, at half the frequency. That is half a
// triangle (a quarter cycle late) plus half a square, high for the first half.
struct BandLimitedTriangleVoice : TriangleVoice {
  BandLimitedRun run;
  double Advance(int j, double increment, State& s) {
    TriangleVoice::Advance(j, increment, s);
    run.Note(j, s.direction > 0.0f ? s.p * 0.5 : (1.0 - s.p) * 0.5, increment * 0.5);
    return 0.0;
  }
  void FormRun(const float*, int count) {
    double late[kRunLength] = {};
    double half[kRunLength] = {};
    double triangle[kRunLength];
    for (int j = 0; j < count; ++j) {
      late[j] = run.cycle[j] + 0.75;
      half[j] = 0.5;
    }
    BandLimitedOscillator::RenderAt(BandLimitedShape::kTriangle, late, run.step, nullptr, triangle, count);
    run.Pulse(half, count);  // low for the first half
    for (int j = 0; j < count; ++j) run.wave[j] = 0.5 * (triangle[j] - run.wave[j]);
  }
  float Finish(int j, float, float a) { return static_cast<float>(static_cast<double>(a) * run.wave[j]); }
};

struct BandLimitedPulseVoice : PulseVoice {
  BandLimitedRun run;
  double Advance(int j, double increment, State& s) {
    PulseVoice::Advance(j, increment, s);
    run.Note(j, s.p, increment);
    return 0.0;
  }
  void FormRun(const float*, int count) {
    double width[kRunLength];
    std::fill(width, width + count, threshold);
    run.Pulse(width, count);
  }
  float Finish(int j, float, float a) {
    last = static_cast<float>(run.wave[j] * a);
    return last;
  }
};

struct BandLimitedPwmVoice : PwmVoice {
  BandLimitedRun run;
  double Advance(int j, double increment, State& s) {
    const double modulator = PwmVoice::Advance(j, increment, s);
    run.Note(j, s.p, increment);
    return modulator;
  }
  void FormRun(const float* sine, int count) {
    double width[kRunLength];
    for (int j = 0; j < count; ++j) width[j] = Width(sine[j]);
    run.Pulse(width, count);
  }
  float Finish(int j, float, float a) {
    last = static_cast<float>(run.wave[j] * a);
    return last;
  }
};

// Calls use(voice) with the naive voice or its band-limited twin.
template <class Naive, class Limited, class Use>
void WithShape(bool bandLimited, const SynthOsc& osc, ClassicOscState& running, Use& use) {
  if (bandLimited) {
    Limited v{{osc, running}, {}};
    use(v);
  } else {
    Naive v{osc, running};
    use(v);
  }
}

// Calls use(voice) with the voice of a waveform code, random for Noise's draws.
template <class Use>
void WithVoice(int waveform, const SynthOsc& osc, ClassicOscState& running, RandomStream& random, Use&& use) {
  const bool bandLimited = Load(osc.bandLimit) == kBandLimitOn;
  switch (waveform) {
    case kWaveSine: {
      SineVoice v{osc, running};
      use(v);
      break;
    }
    case kWaveSawtooth:
      WithShape<SawtoothVoice, BandLimitedSawtoothVoice>(bandLimited, osc, running, use);
      break;
    case kWaveTriangle:
      WithShape<TriangleVoice, BandLimitedTriangleVoice>(bandLimited, osc, running, use);
      break;
    case kWavePulse:
      WithShape<PulseVoice, BandLimitedPulseVoice>(bandLimited, osc, running, use);
      break;
    case kWavePwm:
      WithShape<PwmVoice, BandLimitedPwmVoice>(bandLimited, osc, running, use);
      break;
    default: {  // kWaveNoise
      NoiseVoice v{osc, running, random};
      use(v);
      break;
    }
  }
}

}  // namespace

bool CSynthEngine::RenderTogether(const int waveform[2], const int targetFrequency[2],
                                  const float targetAmplitude[2], float* channel1, float* channel2,
                                  int frameCount) {
  // Sample and hold draws, whose order with Noise's draws only one oscillator
  // after the other keeps.
  const int shape = Load(lfoWaveform);
  if (!IsKnownWaveform(waveform[0]) || !IsKnownWaveform(waveform[1]) || shape == kLfoSampleAndHold)
    return false;
  const uint32_t start = m_random.State();
  const uint32_t draws = frameCount < 1 ? 0u : static_cast<uint32_t>(frameCount);
  const uint32_t firstDraws = waveform[0] == kWaveNoise ? draws : 0u;
  const uint32_t secondDraws = waveform[1] == kWaveNoise ? draws : 0u;
  RandomStream first{start};
  RandomStream second{RandomStream::StateAfter(start, firstDraws)};
  WithVoice(waveform[0], osc[0], m_classic.osc[0], first, [&](auto& voice1) {
    WithVoice(waveform[1], osc[1], m_classic.osc[1], second, [&](auto& voice2) {
      engine_detail::VoiceLane lane1(*this, 0, targetFrequency[0], targetAmplitude[0], channel1, channel2,
                                     voice1);
      engine_detail::VoiceLane lane2(*this, 1, targetFrequency[1], targetAmplitude[1], channel1, channel2,
                                     voice2);
      RandomStream unused{start};  // the LFO draws nothing here
      engine_detail::RunFrames(*this, unused, shape, frameCount, lane1, lane2);
    });
  });
  m_random.Seed(RandomStream::StateAfter(start, firstDraws + secondDraws));
  return true;
}

// One oscillator alone: the LFO's draws and the voice's share the generator, frame by frame.
void engine_detail::RenderOscillator(CSynthEngine& engine, int waveform, int oscIndex, int targetFrequency,
                                     float targetAmplitude, float* channel1, float* channel2,
                                     int frameCount) {
  RandomStream random{engine.m_random.State()};
  const int frequency = waveform == kWaveNoise ? 0 : targetFrequency;
  WithVoice(waveform, engine.osc[oscIndex], engine.m_classic.osc[oscIndex], random, [&](auto& voice) {
    RunVoiceFrames(engine, random, oscIndex, frequency, targetAmplitude, channel1, channel2, frameCount,
                   voice);
  });
  engine.m_random.Seed(random.state);
}
