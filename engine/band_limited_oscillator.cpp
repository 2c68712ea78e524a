#include "engine/band_limited_oscillator.h"

#include "engine/band_limited_tables.h"

namespace {

using band_limited::kFadeRatio;
using band_limited::kTopLimit;
using band_limited::Ladder;
using band_limited::Point;
using band_limited::Sounds;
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

// The two tables for an increment and the richer one's share: whole until its
// highest partial passes kTopLimit / kFadeRatio, none at kTopLimit.
class Pair {
 public:
  Pair(const Ladder& ladder, double increment) : m_ladder(ladder) { Choose(increment); }

  // A moving pitch keeps its tables until they stop suiting it, so the search is rare.
  void Follow(double increment) {
    const int j = m_rich;
    const Table* t = m_ladder.tables;
    const bool suits = increment < 0.5 && j >= 0 && (j == m_ladder.count - 1 || Sounds(t[j], increment)) &&
                       (j == 0 || !Sounds(t[j - 1], increment));
    if (!suits) Choose(increment);
    if (m_rich >= 0) m_share = ShareAt(increment);
  }

  double At(double phase) const {
    if (m_rich < 0) return 0.0;
    const Table& rich = m_ladder.tables[m_rich];
    const double r = Read(rich, phase);
    if (m_poor == m_rich) return r;
    return Read(m_ladder.tables[m_poor], phase) * (1.0 - m_share) + r * m_share;
  }
  bool Silent() const { return m_rich < 0; }

 private:
  void Choose(double increment) {
    m_rich = m_poor = -1;  // silent
    if (!(increment < 0.5)) return;
    m_rich = band_limited::RichestTableAt(increment);
    m_poor = m_rich + 1 < m_ladder.count ? m_rich + 1 : m_rich;
    m_share = ShareAt(increment);
  }
  double ShareAt(double increment) const {
    const double s =
        (kTopLimit - m_ladder.tables[m_rich].partials * increment) / (kTopLimit * (1.0 - 1.0 / kFadeRatio));
    return s > 1.0 ? 1.0 : (s > 0.0 ? s : 0.0);
  }

  const Ladder& m_ladder;
  int m_rich = -1;
  int m_poor = -1;
  double m_share = 0.0;
};

}  // namespace

void BandLimitedOscillator::Render(BandLimitedShape shape, const double* increment, const double* width,
                                   double* out, int frames) {
  const Ladder& ladder = band_limited::LadderOf(
      shape == BandLimitedShape::kTriangle ? band_limited::Wave::kTriangle : band_limited::Wave::kSawtooth);
  // A held note keeps its pair and share; only a moving pitch follows.
  double pairIncrement = frames > 0 ? increment[0] : 0.0;
  Pair pair(ladder, pairIncrement);
  double phase = m_phase;
  for (int i = 0; i < frames; ++i) {
    if (increment[i] != pairIncrement) {
      pairIncrement = increment[i];
      pair.Follow(pairIncrement);
    }
    if (shape == BandLimitedShape::kPulse) {
      // Two sawtooths a width apart, moved to start low at phase 0, plus the pulse's mean.
      const double w = width[i] > 0.0 ? (width[i] < 1.0 ? width[i] : 1.0) : 0.0;
      const double a = Wrap(phase + 0.5);
      const double b = a < w ? a - w + 1.0 : a - w;
      out[i] = pair.Silent() ? 0.0 : pair.At(a) - pair.At(b) + (1.0 - 2.0 * w);
    } else {
      out[i] = pair.At(phase);
    }
    phase = Wrap(phase + increment[i]);
  }
  m_phase = phase;
}
