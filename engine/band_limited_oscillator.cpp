#include "engine/band_limited_oscillator.h"

#include "engine/band_limited_tables.h"

namespace {

using band_limited::kFadeRatio;
using band_limited::kTopLimit;
using band_limited::Ladder;
using band_limited::Point;
using band_limited::Table;

// The cubic through two neighbouring points with their slopes.
inline double Read(const Table& t, double phase) {
  const double x = phase * t.size;
  const int i = static_cast<int>(x);
  const double f = x - i;
  const Point* p = t.points + (i & (t.size - 1));
  const double y0 = p[0].value, m0 = p[0].slope, d = p[1].value - y0, m1 = p[1].slope;
  return y0 + f * (m0 + f * ((3.0 * d - 2.0 * m0 - m1) + f * (m0 + m1 - 2.0 * d)));
}

inline double Wrap(double phase) { return phase >= 1.0 ? phase - 1.0 : phase; }

// The two tables for one increment and the richer one's share: whole until its
// highest partial passes kTopLimit / kFadeRatio, none at kTopLimit.
struct Pair {
  const Table* rich = nullptr;  // null: silent
  const Table* poor = nullptr;
  double share = 0.0;

  Pair(const Ladder& ladder, double increment) {
    if (!(increment < 0.5)) return;
    const int j = band_limited::RichestTableAt(increment);
    rich = &ladder.tables[j];
    poor = &ladder.tables[j + 1 < ladder.count ? j + 1 : j];
    const double s = (kTopLimit - rich->partials * increment) / (kTopLimit * (1.0 - 1.0 / kFadeRatio));
    share = s > 1.0 ? 1.0 : (s > 0.0 ? s : 0.0);
  }

  double At(double phase) const {
    if (rich == nullptr) return 0.0;
    const double r = Read(*rich, phase);
    return rich == poor ? r : Read(*poor, phase) * (1.0 - share) + r * share;
  }
};

}  // namespace

void BandLimitedOscillator::Render(BandLimitedShape shape, const double* increment, const double* width,
                                   double* out, int frames) {
  const Ladder& ladder = band_limited::LadderOf(
      shape == BandLimitedShape::kTriangle ? band_limited::Wave::kTriangle : band_limited::Wave::kSawtooth);
  // A held note keeps its pair; only a moving pitch looks it up again.
  double pairIncrement = frames > 0 ? increment[0] : 0.0;
  Pair pair(ladder, pairIncrement);
  double phase = m_phase;
  for (int i = 0; i < frames; ++i) {
    if (increment[i] != pairIncrement) {
      pairIncrement = increment[i];
      pair = Pair(ladder, pairIncrement);
    }
    if (shape == BandLimitedShape::kPulse) {
      // Two sawtooths a width apart, moved to start low at phase 0, plus the pulse's mean.
      const double w = width[i] > 0.0 ? (width[i] < 1.0 ? width[i] : 1.0) : 0.0;
      const double a = Wrap(phase + 0.5);
      const double b = a < w ? a - w + 1.0 : a - w;
      out[i] = pair.rich == nullptr ? 0.0 : pair.At(a) - pair.At(b) + (1.0 - 2.0 * w);
    } else {
      out[i] = pair.At(phase);
    }
    phase = Wrap(phase + increment[i]);
  }
  m_phase = phase;
}
