// Cost of one pool voice: 16 voices sustaining notes spread over two octaves,
// rendered in 256-frame blocks at 48 kHz, for each waveform on both
// oscillators, with and without the LFO's pitch ratio, naive and band-limited.
// Reports nanoseconds per voice per sample.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/poly_voice.h"
#include "engine/waveform_codes.h"

namespace {

constexpr int kVoices = 16;
constexpr int kBlock = 256;

void PolyVoices(benchmark::State& state) {
  const int waveform = static_cast<int>(state.range(0));
  const bool lfo = state.range(1) != 0;
  const bool bandLimited = state.range(2) != 0;
  PolyVoiceSettings s{};
  for (int i = 0; i < 2; ++i) {
    s.waveform[i] = waveform;
    s.bandLimit[i] = bandLimited;
    s.level[i] = 1.0f;
    s.pulseWidth[i] = 0.5f;
    s.pwmRate[i] = 1.0f;
    s.pwmDepth[i] = 0.5f;
  }
  s.referenceHz = 440.0;
  s.sampleRate = 48000.0;
  s.amp = {0.0, 0.0, 1.0, 0.0};
  s.velocityAmount = 1.0;
  std::vector<PolyVoice> voices(kVoices);
  for (int v = 0; v < kVoices; ++v) voices[v].Start(48 + (v * 24) / kVoices, 127, s, 1u + v);
  std::vector<float> mix1(kBlock), mix2(kBlock);
  std::vector<double> ratio(kBlock);
  for (int i = 0; i < kBlock; ++i) ratio[i] = std::exp2(0.1 * std::sin(i * 0.01) / 12.0);
  for (auto _ : state) {
    for (PolyVoice& voice : voices) {
      voice.Render(s, 0.0, lfo ? ratio.data() : nullptr, mix1.data(), mix2.data(), kBlock);
    }
    benchmark::DoNotOptimize(mix1.data());
    benchmark::DoNotOptimize(mix2.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/voice/sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kVoices * kBlock,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(kOscWaveformNames[waveform].name) + (bandLimited ? " band-limited" : ""));
}

}  // namespace

BENCHMARK(PolyVoices)
    ->ArgsProduct({{kWaveSine, kWaveSawtooth, kWaveTriangle, kWavePulse, kWavePwm, kWaveNoise},
                   {0, 1},
                   {0, 1}});

BENCHMARK_MAIN();
