// The engine's fast sine against the C library, rounded to float, on a fixed
// sample: the edges of the fast path's range, the arguments whose sine lies
// nearest a float rounding boundary (found by bench/sine_sweep --nearest), and
// evenly spread floats over the engine's phases and the whole range. The
// exhaustive proof is bench/sine_sweep.sh; this keeps the suite honest.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/fast_sine.h"

using engine_detail::kFastSineHigh;
using engine_detail::kFastSineLow;

namespace {

// Sanitizer builds run the sample at a quarter of the density.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr uint32_t kDensity = 4;
#else
constexpr uint32_t kDensity = 1;
#endif

constexpr float kNearestBoundary[] = {0x1.e35bc6p+7f, 0x1.e7061ep-2f,  0x1.9eab2ep-4f, 0x1.a88a5p+6f,
                                      0x1.0ca1d4p-5f, 0x1.250bfep-11f, 0x1.3e42p+1f,   0x1.e64002p-2f,
                                      0x1.41f49cp+0f, 0x1.0a403p-10f,  0x1.09e25p+8f,  0x1.2ee95ep+8f,
                                      0x1.d12edp-12f, 0x1.ce1026p+2f,  0x1.404b8cp-6f, 0x1.c4dfap-4f};

std::vector<double> Sample() {
  std::vector<double> x;
  const auto bits = [](double v) { return std::bit_cast<uint32_t>(static_cast<float>(v)); };
  // Each edge and its neighbours.
  for (double edge : {kFastSineLow, kFastSineHigh}) {
    for (int d = -3; d <= 3; ++d) x.push_back(std::bit_cast<float>(bits(edge) + static_cast<uint32_t>(d)));
  }
  for (float v : kNearestBoundary) x.push_back(v);
  // The engine's phases, 0 .. two wraps: about 1.3 million floats.
  for (uint32_t b = bits(kFastSineLow); b < bits(12.6); b += 150 * kDensity)
    x.push_back(std::bit_cast<float>(b));
  // Everything up to the top of the range and beyond, more thinly.
  for (uint32_t b = bits(kFastSineLow / 4); b < bits(kFastSineHigh * 4); b += 600 * kDensity)
    x.push_back(std::bit_cast<float>(b));
  const size_t positives = x.size();
  for (size_t i = 0; i < positives; ++i) x.push_back(-x[i]);
  x.push_back(0.0);
  x.push_back(NAN);
  x.push_back(INFINITY);
  return x;
}

int CountMismatches(const std::vector<double>& x, const std::vector<float>& got) {
  int mismatches = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const float want = static_cast<float>(std::sin(x[i]));
    if (std::bit_cast<uint32_t>(want) != std::bit_cast<uint32_t>(got[i])) {
      if (++mismatches <= 5) ADD_FAILURE() << "sin(" << std::hexfloat << x[i] << ") differs";
    }
  }
  return mismatches;
}

TEST(FastSine, SameBitsAsTheCLibraryOnTheFixedSample) {
  if (!engine_detail::IsFastSineActive()) {
    GTEST_SKIP() << "the fast sine is not active here: "
                 << (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                         ? "TINKERTONE_FAST_SINE=off is set"
                         : "this CPU lacks AVX2 or FMA");
  }
  const std::vector<double> x = Sample();
  ASSERT_GT(x.size(), 3000000u / kDensity);
  std::vector<float> got(x.size());
  // Odd-sized pieces, so the vector path's tail is covered as well.
  int fallbacks = 0;
  for (size_t start = 0; start < x.size(); start += 1021) {
    const int n = static_cast<int>(std::min<size_t>(1021, x.size() - start));
    fallbacks += engine_detail::RoundedSines(x.data() + start, got.data() + start, n);
  }
  EXPECT_EQ(CountMismatches(x, got), 0);
  // The fast path answered nearly all: what it handed on is the thin part
  // outside its range and the few arguments near a rounding boundary.
  EXPECT_LT(fallbacks, static_cast<int>(x.size() / 10));
  EXPECT_GT(fallbacks, 0);
}

TEST(FastSine, SwitchedOffEveryArgumentGoesToTheCLibrary) {
  const std::vector<double> x = {0.5, 1.0, 3.14159, -2.0, 6.2831854820251465, 100.25, 1e-30, 5000.0};
  std::vector<float> got(x.size());
  const bool wasActive = engine_detail::IsFastSineActive();
  engine_detail::UseFastSine(false);
  EXPECT_FALSE(engine_detail::IsFastSineActive());
  EXPECT_EQ(engine_detail::RoundedSines(x.data(), got.data(), static_cast<int>(x.size())),
            static_cast<int>(x.size()));
  engine_detail::UseFastSine(wasActive);
  EXPECT_EQ(CountMismatches(x, got), 0);
}

}  // namespace
