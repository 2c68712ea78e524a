#pragma once
// sin rounded to single precision, bit for bit what the C library's sin gives
// once rounded. Every sine the engine takes is rounded to a float at once, so a
// faster evaluation only has to agree after that rounding: where the CPU has
// AVX2 and FMA, a vectorised sine answers every argument whose value lies
// provably far from a float rounding boundary and hands the rest to the C
// library. Elsewhere every argument goes to the C library.

namespace engine_detail {

// The arguments the vectorised path takes: kFastSineLow <= |x| < kFastSineHigh.
// The engine's phases (radians, within one wrap of 0..2 pi) lie inside.
inline constexpr double kFastSineLow = 0x1p-20;
inline constexpr double kFastSineHigh = 0x1p10;

// out[i] = float(sin(x[i])) for i < count. Returns how many of the arguments
// went to the C library (all of them while the fast sine is off).
int RoundedSines(const double* x, float* out, int count);

// On where the CPU has AVX2 and FMA, unless TINKERTONE_FAST_SINE=off was in the
// environment at start-up or UseFastSine(false) switched it off.
bool IsFastSineActive();

// false: every sine a C library call, to show the bits do not depend on it.
// true: back on, where the CPU allows it.
void UseFastSine(bool on);

}  // namespace engine_detail
