// The pool voice's oscillator; see poly_oscillator.h.

#include "engine/poly_oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/band_limited_oscillator.h"
#include "engine/fast_sine.h"
#include "engine/tuning.h"
#include "engine/waveform_codes.h"

namespace {

constexpr uint64_t kHalfCycle = uint64_t{1} << 63;
constexpr uint64_t kQuarterCycle = uint64_t{1} << 62;
constexpr double kBelowHalfCycle = 0.5 - 0x1p-54;  // the largest double below 1/2
constexpr double kRadiansPerStep = std::numbers::pi * 0x1p-63;

// Cycles as a 64-bit phase, 0 to half a cycle; anything not positive is 0.
uint64_t PhaseOf(double cycles) {
  if (!(cycles > 0.0)) return 0;
  return static_cast<uint64_t>(std::min(cycles, 0.5) * 0x1p64);
}

// -1 at phase 0, rising to just below +1.
double Sawtooth(uint64_t phase) {
  return static_cast<double>(static_cast<int64_t>(phase ^ kHalfCycle)) * 0x1p-63;
}

// 0 at phase 0, +1 a quarter on, -1 three quarters on.
double Triangle(uint64_t phase) {
  const double fromMiddle = static_cast<double>(static_cast<int64_t>((phase + kQuarterCycle) ^ kHalfCycle));
  return 1.0 - std::fabs(fromMiddle) * 0x1p-62;
}

// The phase in cycles, 0 <= fraction < 1, exactly (53 bits of it).
double Fraction(uint64_t phase) { return static_cast<double>(phase >> 11) * 0x1p-53; }

// The phase as an angle in -pi..pi, where the fast sine answers.
double Radians(uint64_t phase) { return static_cast<double>(static_cast<int64_t>(phase)) * kRadiansPerStep; }

// out[j] = sin(the angle of phaseAt(j)), rounded to a float as every engine sine is.
template <class PhaseAt>
void Sines(PhaseAt phaseAt, double* out, int frames) {
  double angles[kPolyRunLength] = {};
  float sines[kPolyRunLength];
  for (int j = 0; j < frames; ++j) angles[j] = Radians(phaseAt(j));
  engine_detail::RoundedSines(angles, sines, frames);
  for (int j = 0; j < frames; ++j) out[j] = sines[j];
}

// A frame's step in cycles under the LFO's pitch ratio, or -1 where the frame is silent.
double CyclesAt(const PolyOscillatorPlan& plan, double ratio) {
  const double hz = plan.frequencyHz * ratio;
  if (!(hz >= tuning::kLowestAudibleHz && hz < plan.nyquistHz)) return -1.0;
  // Below half a cycle, so that the step fits a signed conversion, which is quicker.
  return std::min(plan.increment * ratio, kBelowHalfCycle);
}

// Where each frame's PWM pulse turns high, from the modulator's own sine, which moves on.
void PwmRises(PolyOscillatorState& state, const PolyOscillatorPlan& plan, double* rise, int frames) {
  const uint64_t modulator = state.pwmPhase;
  double sines[kPolyRunLength];
  Sines([&](int j) { return modulator + static_cast<uint64_t>(j) * plan.pwmIncrement; }, sines, frames);
  state.pwmPhase = modulator + static_cast<uint64_t>(frames) * plan.pwmIncrement;
  for (int j = 0; j < frames; ++j) rise[j] = 0.5 + (sines[j] + 1.0) * 0.5 * plan.pwmDepth * 0.5;
}

// The same shape, phase steps and silent frames as the naive one, from the tables.
void RenderBandLimited(PolyOscillatorState& state, const PolyOscillatorPlan& plan,
                       const double* lfoPitchRatio, double* out, int frames) {
  double increment[kPolyRunLength];
  for (int j = 0; j < frames; ++j)
    increment[j] = lfoPitchRatio == nullptr ? plan.increment : CyclesAt(plan, lfoPitchRatio[j]);
  double width[kPolyRunLength];
  BandLimitedShape shape = BandLimitedShape::kPulse;
  if (plan.waveform == kWaveSawtooth) {
    shape = BandLimitedShape::kSawtooth;
  } else if (plan.waveform == kWaveTriangle) {
    shape = BandLimitedShape::kTriangle;
  } else if (plan.waveform == kWavePulse) {
    std::fill(width, width + frames, Fraction(plan.pulseRise));
  } else {
    PwmRises(state, plan, width, frames);
  }
  BandLimitedOscillator oscillator;
  oscillator.SetPhaseSteps(state.phase);
  oscillator.Render(shape, increment, width, out, frames);
  state.phase = oscillator.PhaseSteps();
}

}  // namespace

PolyOscillatorPlan PlanOscillator(int waveform, const tuning::Pitch& pitch, double sampleRate,
                                  double pulseWidth, double pwmRate, double pwmDepth) {
  return {waveform,
          pitch.frequencyHz,
          pitch.frequencyHz / sampleRate,
          0.5 * sampleRate,
          pitch.sounds,
          PhaseOf(0.5 * pulseWidth),
          pwmDepth,
          PhaseOf(pwmRate / sampleRate)};
}

PolyOscillatorPlan PlanOscillator(int waveform, double note, double bendSemitones, double referenceHz,
                                  double sampleRate, double pulseWidth, double pwmRate, double pwmDepth) {
  return PlanOscillator(waveform, tuning::NotePitch(note, bendSemitones, referenceHz, sampleRate), sampleRate,
                        pulseWidth, pwmRate, pwmDepth);
}

PolyOscillatorState StartOscillator(uint32_t seed) { return {0, 0, RandomStream{seed}}; }

void RenderOscillator(PolyOscillatorState& state, const PolyOscillatorPlan& plan, const double* lfoPitchRatio,
                      double* out, int frames) {
  if (plan.waveform == kWaveNoise) {
    for (int j = 0; j < frames; ++j) {
      out[j] = state.noise.Next() / static_cast<double>(CRandomGenerator::kMax) * 2.0 - 1.0;
    }
    return;
  }
  if (!IsKnownWaveform(plan.waveform) || (lfoPitchRatio == nullptr && !plan.sounds)) {
    std::fill(out, out + frames, 0.0);
    return;
  }
  if (plan.bandLimited && plan.waveform != kWaveSine) {
    RenderBandLimited(state, plan, lfoPitchRatio, out, frames);
    return;
  }

  uint64_t phases[kPolyRunLength];
  double gate[kPolyRunLength];
  uint64_t phase = state.phase;
  if (lfoPitchRatio == nullptr) {
    const uint64_t step = PhaseOf(plan.increment);
    for (int j = 0; j < frames; ++j) {
      phases[j] = phase;
      phase += step;
    }
  } else {
    for (int j = 0; j < frames; ++j) {
      const double cycles = CyclesAt(plan, lfoPitchRatio[j]);
      const bool sounds = cycles >= 0.0;
      phases[j] = phase;
      gate[j] = sounds ? 1.0 : 0.0;
      phase += static_cast<uint64_t>(static_cast<int64_t>((sounds ? cycles : 0.0) * 0x1p64));
    }
  }
  state.phase = phase;

  switch (plan.waveform) {
    case kWaveSine:
      Sines([&](int j) { return phases[j]; }, out, frames);
      break;
    case kWaveSawtooth:
      for (int j = 0; j < frames; ++j) out[j] = Sawtooth(phases[j]);
      break;
    case kWaveTriangle:
      for (int j = 0; j < frames; ++j) out[j] = Triangle(phases[j]);
      break;
    case kWavePulse:
      for (int j = 0; j < frames; ++j) out[j] = phases[j] > plan.pulseRise ? 1.0 : -1.0;
      break;
    default: {  // kWavePwm: the modulator's sine sets each frame's threshold
      double rise[kPolyRunLength];
      PwmRises(state, plan, rise, frames);
      for (int j = 0; j < frames; ++j) out[j] = Fraction(phases[j]) > rise[j] ? 1.0 : -1.0;
      break;
    }
  }
  if (lfoPitchRatio != nullptr) {
    for (int j = 0; j < frames; ++j) out[j] *= gate[j];
  }
}
