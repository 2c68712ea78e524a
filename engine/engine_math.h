#pragma once
// Arithmetic shared by the voices, the LFO and the block renderer. Every
// float-to-int conversion truncates toward zero; out-of-range and NaN values
// saturate so that extreme settings stay defined instead of overflowing.

#include <climits>
#include <cstdint>

namespace tinkertone {

// The single-precision value nearest 2 pi, used for every increment and wrap.
inline constexpr double kFullCircle = 6.2831854820251465;

// Truncation toward zero; NaN gives 0, values beyond the int range give
// INT_MIN or INT_MAX. In-range values convert exactly as a cast would.
inline int SaturatingTruncate(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483648.0) return INT_MAX;
  if (x <= -2147483649.0) return INT_MIN;
  return static_cast<int>(x);
}

// a + b without signed overflow: the exact sum clipped to the int range.
inline int SaturatingAdd(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

}  // namespace tinkertone
