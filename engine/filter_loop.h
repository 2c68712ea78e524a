#pragma once
// What the resonant filters' feedback loops share: where resonance tips into
// oscillation, the saturation that holds an oscillation's level, and the flush
// that keeps their state from going subnormal.

#include <cmath>

namespace filter_loop {

// At this resonance the loop's small-signal gain is exactly the edge of
// oscillation; above it a loop grows from the quietest input until its
// saturation holds it, faster and louder the nearer resonance is to 1.
inline constexpr double kOscillationEdge = 0.9;

// The resonant feedback's gain, a tanh-like soft clip of the level going round
// the loop: the secant tanh(a) / a of the approximant a (27 + a^2) / (27 + 9 a^2),
// taken at the loop's amplitude a (its square given, full scale 1). It falls
// from 1 towards 1/9, so a loud loop is always damped. Saturating the amplitude,
// rather than each sample a sample late, keeps a self-oscillation a pure sine on
// the cutoff: clipping the last sample instead detuned it by up to 57 cents.
// Given as a fraction, so that a filter can fold its division into its own.
struct Fraction {
  double numerator;
  double denominator;
};
inline Fraction FeedbackSaturation(double squaredAmplitude) {
  return {27.0 + squaredAmplitude, 27.0 + 9.0 * squaredAmplitude};
}

// A state value below 1e-20 is negligible. A filter sets its whole state to 0
// once every value of it is negligible: a decaying loop reaches exact silence
// instead of running on in subnormal numbers. All at once, because in a loop at
// a low cutoff one state is a small fraction of the other: flushing it alone
// would hold the other still, never silent.
inline bool Negligible(double value) { return std::fabs(value) < 1e-20; }

// Resonance clamped to 0..1; a NaN leaves it as it was, as a plugin port does.
inline double ClampResonance(double resonance, double previous) {
  if (std::isnan(resonance)) return previous;
  return resonance < 0.0 ? 0.0 : (resonance > 1.0 ? 1.0 : resonance);
}

}  // namespace filter_loop
