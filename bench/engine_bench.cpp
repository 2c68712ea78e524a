// Cost of one 2048-frame block for each waveform on both oscillators, with the
// LFO on Sine and destination None (the panel's start) or Frequency, naive and
// band-limited, beside a baseline that makes only the double-precision sin calls
// the same block needs. Prints each block's time, its multiple of real time (a
// block plays for 92.9 ms) and the naive block's ratio to the baseline.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/line_out_format.h"
#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"

namespace {

constexpr int kFrames = kLineOutBlockLength;
constexpr int kRate = kLineOutSampleRate;
constexpr double kBlockSeconds = static_cast<double>(kFrames) / kRate;
constexpr double kFullCircle = 6.2831854820251465;

struct Setting {
  NamedCode waveform;
  bool frequencyLfo;
  bool bandLimited = false;
  std::string Name() const {
    return std::string(waveform.name) + (frequencyLfo ? "/LfoFrequency" : "/LfoNone");
  }
};

// The panel's starting state, then the waveform and the LFO under test.
void Configure(CSynthEngine& e, const Setting& s) {
  ApplyPanelStart(e);
  for (int i = 0; i < 2; ++i) {
    e.SetOscWaveform(i, s.waveform.code);
    e.SetOscBandLimit(i, s.bandLimited ? kBandLimitOn : kBandLimitOff);
  }
  e.SetLfoWaveform(kLfoSine);
  if (s.frequencyLfo) {
    e.SetLfoRate(5.0f);
    e.SetLfoDepth(0.5f);
    e.SetLfoDestination(kLfoToFrequency);
  }
}

void RenderBlock(benchmark::State& state, Setting s) {
  CSynthEngine e;
  Configure(e, s);
  std::vector<float> ch1(kFrames), ch2(kFrames);
  for (auto _ : state) {
    e.Render(ch1.data(), ch2.data(), kFrames);
    benchmark::DoNotOptimize(ch1.data());
    benchmark::DoNotOptimize(ch2.data());
    benchmark::ClobberMemory();
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kBlockSeconds * state.iterations(), benchmark::Counter::kIsRate);
}

// The arguments the block passes to sin, prepared outside the timed loop: the
// Sine voice's phase or the PWM modulator's phase per frame per oscillator,
// and the LFO's phase per step per oscillator wherever it moved (a held phase
// keeps its sine, so at rate 0 each oscillator takes the LFO's sine once).
std::vector<double> SinArguments(const Setting& s) {
  std::vector<double> args;
  const double lfoIncrement = (s.frequencyLfo ? 5.0 : 0.0) * kFullCircle / kRate;
  for (int osc = 0; osc < 2; ++osc) {
    float lfoPhase = 0.0f;
    for (int i = 0; i < kFrames; ++i) {
      const float previous = lfoPhase;
      lfoPhase = static_cast<float>(lfoPhase + lfoIncrement);
      if (i == 0 || lfoPhase != previous) args.push_back(lfoPhase);
    }
    if (s.waveform.code == kWaveSine || s.waveform.code == kWavePwm) {
      const double increment =
          (s.waveform.code == kWaveSine ? 440.0 + 2 * osc : (osc == 0 ? 0.03f : 0.4f)) * kFullCircle / kRate;
      float phase = osc == 0 ? 0.05f : 0.0f;
      for (int i = 0; i < kFrames; ++i) {
        phase = static_cast<float>(phase + increment);
        if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
        args.push_back(phase);
      }
    }
  }
  return args;
}

void SinBaseline(benchmark::State& state, Setting s) {
  const std::vector<double> args = SinArguments(s);
  for (auto _ : state) {
    double sum = 0.0;
    for (double x : args) {
      double arg = x;
      benchmark::DoNotOptimize(arg);
      sum += std::sin(arg);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["sin_calls"] = static_cast<double>(args.size());
}

// Keeps the best CPU time per iteration over the repetitions for the summary:
// the machines are shared, and the minimum is the least disturbed figure.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.run_name.function_name;
      const double s = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const auto it = seconds.find(name);
      if (it == seconds.end() || s < it->second) seconds[name] = s;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<Setting> settings;
  for (const NamedCode& waveform : kOscWaveformNames) {
    for (bool frequencyLfo : {false, true}) settings.push_back({waveform, frequencyLfo});
  }
  for (const Setting& s : settings) {
    benchmark::RegisterBenchmark(("Render/" + s.Name()).c_str(), RenderBlock, s)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark(("SinBaseline/" + s.Name()).c_str(), SinBaseline, s)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    Setting limited = s;
    limited.bandLimited = true;
    benchmark::RegisterBenchmark(("RenderBandLimited/" + s.Name()).c_str(), RenderBlock, limited)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
  }
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nBest of 5 repetitions, CPU time per %d-frame block:\n", kFrames);
  std::printf("%-24s %12s %12s %12s %10s\n", "setting", "render us", "sin-only us", "x realtime", "ratio");
  for (const Setting& s : settings) {
    const auto render = reporter.seconds.find("Render/" + s.Name());
    const auto baseline = reporter.seconds.find("SinBaseline/" + s.Name());
    if (render == reporter.seconds.end() || baseline == reporter.seconds.end()) continue;
    // A voice that takes no sine per frame has no baseline worth dividing by.
    const bool callsSin = SinArguments(s).size() >= static_cast<size_t>(kFrames);
    std::printf("%-24s %12.1f %12.1f %12.0f ", s.Name().c_str(), render->second * 1e6, baseline->second * 1e6,
                kBlockSeconds / render->second);
    if (callsSin) {
      std::printf("%10.2f\n", render->second / baseline->second);
    } else {
      std::printf("%10s\n", "-");
    }
  }
  benchmark::Shutdown();
  return 0;
}
