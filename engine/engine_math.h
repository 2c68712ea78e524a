#pragma once
// Arithmetic shared by the voices, the LFO and the block renderer. Every
// float-to-int conversion truncates toward zero; out-of-range and NaN values
// saturate so that extreme settings stay defined instead of overflowing.

#include <algorithm>
#include <climits>
#include <cstdint>

namespace engine_detail {

// The single-precision value nearest 2 pi, used for every increment and wrap.
inline constexpr double kFullCircle = 6.2831854820251465;

// Truncation toward zero; NaN gives 0, values beyond the int range give
// INT_MIN or INT_MAX. In-range values convert exactly as a cast would.
// Written as selects, not branches, so frame loops stay straight.
inline int SaturatingTruncate(double x) {
  const double number = x == x ? x : 0.0;
  return static_cast<int>(std::min(std::max(number, -2147483648.0), 2147483647.0));
}

// a + b without signed overflow: the exact sum clipped to the int range.
inline int SaturatingAdd(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

}  // namespace engine_detail
