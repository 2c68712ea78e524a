// One 2048-frame stereo block converted to 8-bit PCM, beside a plain copy of the
// same 4096 bytes: the copy is the floor any conversion is measured against.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/line_out_format.h"
#include "output/output_source.h"

namespace {

constexpr int kFrames = kLineOutBlockLength;

// Answers the base class's device calls with fixed values and opens nothing, so no sound hardware
// takes part in the timed Write.
class BenchOutput : public COutputSource {
 public:
  int IsDevice() override { return 0; }
  const char* GetName() override { return "bench"; }
  int Open() override { return 1; }
  void Close() override {}
};

// Fills one block with a sine that starts at phase zero; the 0.8 peak stays inside the ±1.0 range.
std::vector<float> Tone(double hz) {
  std::vector<float> samples(kFrames);
  for (int i = 0; i < kFrames; ++i)
    samples[i] = static_cast<float>(0.8 * std::sin(6.283185307179586 * hz * i / kLineOutSampleRate));
  return samples;
}

void BM_Convert8BitStereoBlock(benchmark::State& state) {
  const std::vector<float> left = Tone(440.0), right = Tone(660.0);
  BenchOutput output;
  output.SetChannels(2);
  output.Resize(kFrames);
  for (auto _ : state) {
    output.Write(left.data(), right.data(), kFrames);
    // Together with the clobber below, this makes the staging bytes count as read, so the compiler
    // cannot drop the conversion.
    benchmark::DoNotOptimize(output.GetStaging());
    benchmark::ClobberMemory();
  }
  // Counts output bytes, one per sample: 2 channels of 2048 frames give 4096 per iteration, the
  // same figure as the copy, so the two throughputs compare directly.
  state.SetBytesProcessed(state.iterations() * 2 * kFrames);
}
BENCHMARK(BM_Convert8BitStereoBlock);

void BM_CopyBlockBytes(benchmark::State& state) {
  std::vector<uint8_t> from(2 * kFrames, 100), to(2 * kFrames);
  for (auto _ : state) {
    // Exposing the source too makes the compiler assume it may change between passes, so the copy
    // cannot become a constant fill.
    benchmark::DoNotOptimize(from.data());
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * kFrames);
}
BENCHMARK(BM_CopyBlockBytes);

}  // namespace

BENCHMARK_MAIN();
