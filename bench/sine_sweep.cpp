// The proof that the engine's fast sine changes no bit: every float argument
// from half the fast path's lower bound to twice its upper bound, both signs,
// against the C library's sin, each rounded to a float. Prints the number of
// mismatches (must be 0), how many arguments the fast path handed to the C
// library, and a hash of the C library's double results, which tells its
// variants apart. bench/sine_sweep.sh runs it under both variants.
//   sine_sweep [--threads N] [--nearest N]
// --nearest lists the N arguments whose sine lies nearest a float rounding
// boundary, as hex floats, for the suite's fixed sample.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "engine/fast_sine.h"

namespace {

using engine_detail::kFastSineHigh;
using engine_detail::kFastSineLow;

struct Tally {
  uint64_t arguments = 0;
  uint64_t mismatches = 0;
  uint64_t fallbacks = 0;
  uint64_t outsideDomain = 0;  // handed to the C library before any evaluation
  uint64_t hash = 0;           // sum of per-argument hashes, so the threads' order does not matter
  std::vector<std::pair<uint64_t, float>> nearest;  // distance below a float's last place, argument
  std::vector<float> firstMismatches;
};

// How far a double lies from the float rounding boundary, in its last-place units.
uint64_t DistanceFromMidpoint(double y) {
  const int64_t below = static_cast<int64_t>(std::bit_cast<uint64_t>(y) & ((1ULL << 29) - 1));
  return static_cast<uint64_t>(std::abs(below - (int64_t{1} << 28)));
}

uint64_t Mix(uint64_t v) {
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdULL;
  v ^= v >> 33;
  return v;
}

void Sweep(uint32_t firstBits, uint32_t endBits, size_t keepNearest, Tally& tally) {
  constexpr int kBatch = 1024;
  double x[kBatch];
  float fast[kBatch];
  for (uint32_t start = firstBits; start < endBits; start += kBatch) {
    const int n = static_cast<int>(std::min<uint32_t>(kBatch, endBits - start));
    for (int i = 0; i < n; ++i) x[i] = std::bit_cast<float>(start + static_cast<uint32_t>(i));
    for (int sign = 0; sign < 2; ++sign) {
      if (sign == 1) {
        for (int i = 0; i < n; ++i) x[i] = -x[i];
      }
      tally.fallbacks += static_cast<uint64_t>(engine_detail::RoundedSines(x, fast, n));
      for (int i = 0; i < n; ++i) {
        const double y = std::sin(x[i]);
        if (!(std::fabs(x[i]) >= kFastSineLow && std::fabs(x[i]) < kFastSineHigh)) ++tally.outsideDomain;
        tally.hash += Mix(std::bit_cast<uint64_t>(y) ^ std::bit_cast<uint64_t>(x[i]));
        if (std::bit_cast<uint32_t>(static_cast<float>(y)) != std::bit_cast<uint32_t>(fast[i])) {
          ++tally.mismatches;
          if (tally.firstMismatches.size() < 10) tally.firstMismatches.push_back(static_cast<float>(x[i]));
        }
        if (keepNearest > 0) {
          tally.nearest.emplace_back(DistanceFromMidpoint(y), static_cast<float>(x[i]));
          if (tally.nearest.size() >= 4 * keepNearest) {
            std::nth_element(tally.nearest.begin(), tally.nearest.begin() + static_cast<long>(keepNearest),
                             tally.nearest.end());
            tally.nearest.resize(keepNearest);
          }
        }
      }
      tally.arguments += static_cast<uint64_t>(n);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = std::max(1u, std::thread::hardware_concurrency() / 2);
  size_t keepNearest = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--threads") == 0) threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--nearest") == 0) keepNearest = static_cast<size_t>(std::atoi(argv[i + 1]));
  }
  if (!engine_detail::IsFastSineActive()) {
    std::printf(
        "the fast sine is not active (no AVX2 and FMA, or TINKERTONE_FAST_SINE=off): nothing to prove\n");
    return 2;
  }
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  std::printf("C library variant: GLIBC_TUNABLES=%s\n", tunables != nullptr ? tunables : "(unset)");

  const uint32_t first = std::bit_cast<uint32_t>(static_cast<float>(kFastSineLow / 2));
  const uint32_t end = std::bit_cast<uint32_t>(static_cast<float>(kFastSineHigh * 2));
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> workers;
  const uint32_t span = end - first;
  for (unsigned t = 0; t < threads; ++t) {
    const uint32_t a = first + static_cast<uint32_t>(uint64_t{span} * t / threads);
    const uint32_t b = first + static_cast<uint32_t>(uint64_t{span} * (t + 1) / threads);
    workers.emplace_back(Sweep, a, b, keepNearest, std::ref(tallies[t]));
  }
  Tally total;
  for (unsigned t = 0; t < threads; ++t) {
    workers[t].join();
    total.arguments += tallies[t].arguments;
    total.mismatches += tallies[t].mismatches;
    total.fallbacks += tallies[t].fallbacks;
    total.outsideDomain += tallies[t].outsideDomain;
    total.hash += tallies[t].hash;
    total.nearest.insert(total.nearest.end(), tallies[t].nearest.begin(), tallies[t].nearest.end());
    total.firstMismatches.insert(total.firstMismatches.end(), tallies[t].firstMismatches.begin(),
                                 tallies[t].firstMismatches.end());
  }
  std::printf("arguments: every float with %a <= |x| < %a: %llu\n", kFastSineLow / 2, kFastSineHigh * 2,
              static_cast<unsigned long long>(total.arguments));
  std::printf("mismatches after rounding to float: %llu\n",
              static_cast<unsigned long long>(total.mismatches));
  for (float x : total.firstMismatches) std::printf("  mismatch at %a\n", static_cast<double>(x));
  const uint64_t inside = total.arguments - total.outsideDomain;
  const uint64_t unsure = total.fallbacks - total.outsideDomain;
  std::printf("inside the fast path's range %a <= |x| < %a: %llu\n", kFastSineLow, kFastSineHigh,
              static_cast<unsigned long long>(inside));
  std::printf("fallback rate there (too near a rounding boundary, asked the C library): %llu, %.3g\n",
              static_cast<unsigned long long>(unsure),
              static_cast<double>(unsure) / static_cast<double>(inside));
  std::printf("hash of the C library's double results: %016llx\n",
              static_cast<unsigned long long>(total.hash));
  if (keepNearest > 0) {
    std::sort(total.nearest.begin(), total.nearest.end());
    total.nearest.resize(std::min(keepNearest, total.nearest.size()));
    std::printf("arguments nearest a float rounding boundary (distance in last-place units):\n");
    for (const auto& [distance, x] : total.nearest)
      std::printf("  %a  %llu\n", static_cast<double>(x), static_cast<unsigned long long>(distance));
  }
  return total.mismatches == 0 ? 0 : 1;
}
