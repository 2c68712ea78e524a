#pragma once
// One oscillator of a pool voice: the true waveform at its pitch, one sample a
// frame, for a run of at most kPolyRunLength frames. The phase is a 64-bit
// fraction of the cycle, so it wraps by overflow and k steps land exactly on
// phase + k x increment however the frames are split; the increment comes from
// the double-precision frequency. Phase 0 is where each shape starts: the
// sawtooth at -1 rising to +1, the sine and the triangle at 0 rising, the pulse
// low (the band-limited oscillator's waves start alike). Pulse width and PWM
// mean what they mean in classic: the pulse is low for the first pulseWidth / 2
// of the cycle; PWM's own slow sine moves that point between 0.5 and
// 0.5 + depth / 2. Noise draws r / 32767 x 2 - 1 from its own stream, one draw
// a frame.
#include <cstdint>

#include "engine/random_generator.h"
#include "engine/tuning.h"

inline constexpr int kPolyRunLength = 64;

struct PolyOscillatorState {
  uint64_t phase;
  uint64_t pwmPhase;
  RandomStream noise;
};

// What one render call's frames share, formed once a call.
struct PolyOscillatorPlan {
  int waveform;        // OscWaveform code; an unknown one is silent
  double frequencyHz;  // without the LFO
  double increment;    // cycles per sample, without the LFO
  double nyquistHz;
  bool sounds;         // the frequency without the LFO is playable
  uint64_t pulseRise;  // the phase after which the pulse is high
  double pwmDepth;
  uint64_t pwmIncrement;
  // The sawtooth, triangle, pulse and PWM from the band-limited oscillator, which
  // shares this one's phase; sine and noise are the same either way.
  bool bandLimited = false;
};

// `pitch` without the LFO, from the note's tuning.
PolyOscillatorPlan PlanOscillator(int waveform, const tuning::Pitch& pitch, double sampleRate,
                                  double pulseWidth, double pwmRate, double pwmDepth);
// A note in equal temperament.
PolyOscillatorPlan PlanOscillator(int waveform, double note, double bendSemitones, double referenceHz,
                                  double sampleRate, double pulseWidth, double pwmRate, double pwmDepth);

PolyOscillatorState StartOscillator(uint32_t seed);

// Writes frames (1..kPolyRunLength) samples in -1..1 into out. lfoPitchRatio,
// when not null, multiplies each frame's frequency; a frame whose frequency is
// below 1 Hz or at or above the Nyquist frequency is silent and moves no phase.
void RenderOscillator(PolyOscillatorState& state, const PolyOscillatorPlan& plan, const double* lfoPitchRatio,
                      double* out, int frames);
