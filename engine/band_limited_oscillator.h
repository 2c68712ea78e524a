#pragma once
// The sawtooth, triangle and pulse without aliasing: each frame read from the two
// neighbouring tables of engine/band_limited_tables.h that suit that frame's own
// increment, mixed by pitch. So no table sounds at a pitch where a partial of it
// would reach the Nyquist frequency, a moving pitch never steps at a switch, and
// a render split anywhere gives the same samples as one call.
//
// The waves equal the naive ones at the same phase, partials above the Nyquist
// frequency left out: the sawtooth rises from -1 at phase 0 to +1 and falls back
// at the cycle's end; the triangle rises through 0 at phase 0 to +1 at 1/4 and -1
// at 3/4; the pulse is -1 for the first `width` of each cycle and +1 for the
// rest, its width read per frame (a pulse-width modulation is a width that moves).
// Nothing here allocates, locks or calls the system; the state is one phase.
#include <cstdint>

enum class BandLimitedShape { kSawtooth, kTriangle, kPulse };

class BandLimitedOscillator {
 public:
  // The phase in cycles (its fraction is taken).
  void SetPhase(double phase);
  double Phase() const;
  // The phase in 2^64ths of a cycle, as the pool voice's oscillator keeps it.
  void SetPhaseSteps(uint64_t phase) { m_phase = phase; }
  uint64_t PhaseSteps() const { return m_phase; }

  // `frames` samples into out, the phase advancing by increment[i] cycles after
  // frame i. A frame whose increment is not in 0 <= increment < 1/2 (below the
  // Nyquist frequency) is silent and its phase stands still. width (0..1,
  // clamped) is read for the pulse only and may be null for the others.
  void Render(BandLimitedShape shape, const double* increment, const double* width, double* out, int frames);
  // The same for a voice that keeps its own phase: frame i at phase[i] cycles (its
  // fraction taken), its tables chosen by increment[i]. The oscillator's phase is
  // left as it was.
  static void RenderAt(BandLimitedShape shape, const double* phase, const double* increment,
                       const double* width, double* out, int frames);

 private:
  // A fraction of a cycle in 2^64ths: it wraps by itself, and its top bits index a table.
  uint64_t m_phase = 0;
};
