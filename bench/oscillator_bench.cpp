// Cost of one band-limited oscillator per sample, a 256-frame block at 48 kHz at
// a held pitch and under a vibrato (which looks its tables up every frame),
// beside the pool voice's naive oscillator and a bare ramp as the floor. Read
// per_sample (seconds).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/band_limited_oscillator.h"
#include "engine/poly_oscillator.h"
#include "engine/waveform_codes.h"

namespace {

constexpr int kFrames = 256;
constexpr double kRate = 48000.0;

std::vector<double> Increments(double note, bool vibrato) {
  std::vector<double> inc(kFrames);
  for (int n = 0; n < kFrames; ++n) {
    const double semitones = vibrato ? 2.0 * std::sin(2.0 * M_PI * n / kFrames) : 0.0;
    inc[n] = 440.0 * std::pow(2.0, (note + semitones - 69.0) / 12.0) / kRate;
  }
  return inc;
}

void PerSample(benchmark::State& state) {
  state.counters["per_sample"] = benchmark::Counter(
      kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BandLimited(benchmark::State& state, BandLimitedShape shape, double note, bool vibrato) {
  const std::vector<double> inc = Increments(note, vibrato);
  std::vector<double> width(kFrames, 0.3), out(kFrames);
  BandLimitedOscillator oscillator;
  for (auto _ : state) {
    oscillator.Render(shape, inc.data(), width.data(), out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  PerSample(state);
}

void NaiveSawtooth(benchmark::State& state, double note) {
  const std::vector<double> inc = Increments(note, false);
  std::vector<double> out(kFrames);
  double phase = 0.0;
  for (auto _ : state) {
    for (int n = 0; n < kFrames; ++n) {
      out[n] = 2.0 * phase - 1.0;
      phase += inc[n];
      phase = phase >= 1.0 ? phase - 1.0 : phase;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  PerSample(state);
}

void PoolVoiceNaive(benchmark::State& state, int waveform) {
  const PolyOscillatorPlan plan = PlanOscillator(waveform, 60.0, 0.0, 440.0, kRate, 0.6, 0.0, 0.0);
  PolyOscillatorState oscillator = StartOscillator(1);
  std::vector<double> out(kFrames);
  for (auto _ : state) {
    for (int n = 0; n < kFrames; n += kPolyRunLength)
      RenderOscillator(oscillator, plan, nullptr, &out[n], kPolyRunLength);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  PerSample(state);
}

BENCHMARK_CAPTURE(NaiveSawtooth, note60, 60.0);
BENCHMARK_CAPTURE(PoolVoiceNaive, sawtooth_note60, kWaveSawtooth);
BENCHMARK_CAPTURE(PoolVoiceNaive, pulse_note60, kWavePulse);
BENCHMARK_CAPTURE(BandLimited, sawtooth_note60, BandLimitedShape::kSawtooth, 60.0, false);
BENCHMARK_CAPTURE(BandLimited, sawtooth_note96, BandLimitedShape::kSawtooth, 96.0, false);
BENCHMARK_CAPTURE(BandLimited, sawtooth_note24, BandLimitedShape::kSawtooth, 24.0, false);
BENCHMARK_CAPTURE(BandLimited, sawtooth_vibrato96, BandLimitedShape::kSawtooth, 96.0, true);
BENCHMARK_CAPTURE(BandLimited, triangle_note60, BandLimitedShape::kTriangle, 60.0, false);
BENCHMARK_CAPTURE(BandLimited, pulse_note60, BandLimitedShape::kPulse, 60.0, false);
BENCHMARK_CAPTURE(BandLimited, pulse_vibrato96, BandLimitedShape::kPulse, 96.0, true);

}  // namespace

BENCHMARK_MAIN();
