#pragma once
// Many steps of phase = float(phase + increment) at once, bit for bit. Within
// one binade [2^e, 2^(e+1)) of |phase| the floats are the multiples of
// u = 2^(e-23) and the doubles those of 2^(e-52). The phase is a multiple of
// u, so rounding phase + increment to a double adds the increment rounded to
// a multiple of 2^(e-52), and rounding that to a float adds it rounded on to a
// multiple of u, whatever the phase is, unless the second rounding is a tie
// (then the phase's last bit decides). While every sum stays inside the
// binade, k steps therefore give exactly phase + k d, d one rounded increment:
// no chain of roundings from frame to frame, and nothing left to wait on.

#include <cmath>

namespace engine_detail {

struct SteadyRun {
  int steps;    // how many steps the run takes
  double step;  // what each adds: the phase after k of them is phase + k x step, exactly
};

// The most steps, up to wanted, that take phase by increment (up: adding it,
// else subtracting it) without a wrap, that is with no phase after a step
// beyond limit (above it going up, below it going down), and with every sum
// inside |phase|'s binade. 0 steps where that cannot be shown so simply.
inline SteadyRun SteadySteps(float phase, double increment, bool up, double limit, int wanted) {
  const double p = phase;
  const double a = std::fabs(p);
  if (wanted < 1 || !(a >= 0x1p-126 && a < 0x1p127) || !std::isfinite(increment)) return {0, 0.0};
  // Mirrored to a positive phase: each rounding is symmetric about zero.
  const double sign = p > 0.0 ? 1.0 : -1.0;
  const double move = up == (p > 0.0) ? increment : -increment;
  int exponent = 0;
  std::frexp(a, &exponent);
  const double low = std::ldexp(1.0, exponent - 1);  // the binade is [low, 2 low)
  const double high = low + low;
  const double ulp = std::ldexp(1.0, exponent - 24);
  if (!(std::fabs(move) < 0.5 * low)) return {0, 0.0};
  // The two roundings of the increment, taken at 1.5 low, whose last bits are even like the phase's.
  const double middle = low + 0.5 * low;
  const double doubleRounded = (middle + move) - middle;
  const double floatRounded = static_cast<float>(middle + doubleRounded) - middle;
  if (std::fabs(doubleRounded - floatRounded) == 0.5 * ulp) return {0, 0.0};

  // Every step's sum inside the binade, not within one float of its top (so
  // the rounded phase stays inside too), and no wrap: all linear in the step
  // count, so the first and the last step tell. A rounded sum above low or
  // below high - ulp shows the exact sum is inside, those bounds being doubles.
  const auto fits = [&](int steps) {
    const double first = a + move;
    const double last = (a + (steps - 1) * floatRounded) + move;
    const double end = sign * (a + steps * floatRounded);
    const double afterFirst = sign * (a + floatRounded);
    const bool inside = first > low && first < high - ulp && last > low && last < high - ulp;
    const bool noWrap = up ? (end <= limit && afterFirst <= limit) : (end >= limit && afterFirst >= limit);
    return inside && noWrap;
  };
  if (fits(wanted)) return {wanted, sign * floatRounded};
  int good = 0, bad = wanted;  // fits(good), !fits(bad)
  while (bad - good > 1) {
    const int middleCount = (good + bad) / 2;
    (fits(middleCount) ? good : bad) = middleCount;
  }
  return {good, sign * floatRounded};
}

}  // namespace engine_detail
