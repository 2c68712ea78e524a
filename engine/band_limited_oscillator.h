#pragma once
// The sawtooth, triangle and pulse without aliasing: each frame read from the two
// neighbouring tables of engine/band_limited_tables.h that suit that frame's own
// increment, mixed by pitch. So no table sounds at a pitch where a partial of it
// would reach the Nyquist frequency, a moving pitch never steps at a switch, and
// a render split anywhere gives the same samples as one call.
//
// The waves equal the naive ones at the same phase, partials above the Nyquist
// frequency left out: the sawtooth rises from -1 to +1 through 0 at phase 0 and
// falls at phase 1/2; the triangle rises through 0 at phase 0 to +1 at 1/4 and
// -1 at 3/4; the pulse is -1 for the first `width` of each cycle and +1 for the
// rest, its width read per frame (a pulse-width modulation is a width that moves).
// Nothing here allocates, locks or calls the system; the state is one phase.

enum class BandLimitedShape { kSawtooth, kTriangle, kPulse };

class BandLimitedOscillator {
 public:
  // The phase in cycles, 0 <= phase < 1.
  void SetPhase(double phase) { m_phase = phase; }
  double Phase() const { return m_phase; }

  // `frames` samples into out, the phase advancing by increment[i] cycles after
  // frame i; increments are finite and not negative. A frame whose increment
  // reaches 1/2 (the Nyquist frequency) is silent. width (0..1, clamped) is read
  // for the pulse only and may be null for the others.
  void Render(BandLimitedShape shape, const double* increment, const double* width, double* out, int frames);

 private:
  double m_phase = 0.0;
};
