// Cost per sample of each filter type over a 256-frame block whose cutoff moves
// every sample (an envelope's sweep), at resonance 0.5; beside it the cost of
// the integrators' gain alone, by the Pade approximant the filters use and by
// std::tan, to show what the approximant saves.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/filter_cutoff.h"
#include "engine/ladder_filter.h"
#include "engine/svf_filter.h"

namespace {

constexpr int kFrames = 256;
constexpr double kRate = 48000.0;

std::vector<double> Sweep() {
  std::vector<double> cutoffs(kFrames);
  for (int i = 0; i < kFrames; ++i) cutoffs[i] = 200.0 * std::exp2(6.0 * i / kFrames);
  return cutoffs;
}

std::vector<double> Saw() {
  std::vector<double> samples(kFrames);
  for (int i = 0; i < kFrames; ++i) samples[i] = 2.0 * std::fmod(i * 110.0 / kRate, 1.0) - 1.0;
  return samples;
}

// Seconds per sample, shown as ns.
void PerSample(benchmark::State& state) {
  state.counters["per_sample"] = benchmark::Counter(
      kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Filter>
void Filtered(benchmark::State& state, Filter filter) {
  filter.SetSampleRate(kRate);
  filter.SetResonance(0.5);
  const std::vector<double> cutoffs = Sweep();
  const std::vector<double> saw = Saw();
  std::vector<double> samples(kFrames);
  for (auto _ : state) {
    samples = saw;
    filter.Process(samples.data(), cutoffs.data(), kFrames);
    benchmark::DoNotOptimize(samples.data());
    benchmark::ClobberMemory();
  }
  PerSample(state);
}

CSvfFilter Svf(CSvfFilter::Output output) {
  CSvfFilter filter;
  filter.SetOutput(output);
  return filter;
}

void LowPass12(benchmark::State& state) { Filtered(state, Svf(CSvfFilter::Output::kLowPass)); }
void BandPass12(benchmark::State& state) { Filtered(state, Svf(CSvfFilter::Output::kBandPass)); }
void HighPass12(benchmark::State& state) { Filtered(state, Svf(CSvfFilter::Output::kHighPass)); }
void LowPass24(benchmark::State& state) { Filtered(state, CLadderFilter()); }

void GainByPade(benchmark::State& state) {
  CFilterCutoff cutoff;
  const std::vector<double> cutoffs = Sweep();
  std::vector<double> gains(kFrames);
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) gains[i] = cutoff.Gain(cutoffs[i]);
    benchmark::DoNotOptimize(gains.data());
    benchmark::ClobberMemory();
  }
  PerSample(state);
}

void GainByTan(benchmark::State& state) {
  CFilterCutoff cutoff;
  const std::vector<double> cutoffs = Sweep();
  std::vector<double> gains(kFrames);
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) gains[i] = std::tan(M_PI * cutoff.Clamp(cutoffs[i]) / kRate);
    benchmark::DoNotOptimize(gains.data());
    benchmark::ClobberMemory();
  }
  PerSample(state);
}

BENCHMARK(LowPass12);
BENCHMARK(BandPass12);
BENCHMARK(HighPass12);
BENCHMARK(LowPass24);
BENCHMARK(GainByPade);
BENCHMARK(GainByTan);

}  // namespace

BENCHMARK_MAIN();
