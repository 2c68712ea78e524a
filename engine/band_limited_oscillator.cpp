#include "engine/band_limited_oscillator.h"

#include <cmath>

#include "engine/band_limited_tables.h"

namespace {

using band_limited::kFadeRatio;
using band_limited::kTopLimit;
using band_limited::Ladder;
using band_limited::Point;
using band_limited::Sounds;
using band_limited::Table;

constexpr double kCycle = 0x1p64;  // one cycle of the phase

// The table of 2^bits points at a phase: the top bits pick the step, the next
// ones are the fraction within it.
inline double Read(const Point* points, int bits, uint64_t phase) {
  const Point& p = points[phase >> (64 - bits)];
  const double f = static_cast<double>((phase << bits) >> 11) * 0x1p-53;
  return p.c0 + f * (p.c1 + f * (static_cast<double>(p.c2) + f * p.c3));
}

int Bits(int size) {
  int bits = 0;
  while ((1 << bits) < size) ++bits;
  return bits;
}

// The two tables for an increment and the richer one's share: whole until its
// highest partial passes kTopLimit / kFadeRatio, none at kTopLimit. Kept in the
// render's locals, so that writing the output never makes them be read again.
struct Pair {
  int rich = -1;  // -1: silent
  const Point* richPoints = nullptr;
  const Point* poorPoints = nullptr;
  int richBits = 0, poorBits = 0, richPartials = 0;
  double share = 0.0;
  uint64_t step = 0;

  double At(uint64_t phase) const {
    const double r = Read(richPoints, richBits, phase);
    return Read(poorPoints, poorBits, phase) * (1.0 - share) + r * share;
  }
};

double ShareAt(int partials, double increment) {
  const double s = (kTopLimit - partials * increment) / (kTopLimit * (1.0 - 1.0 / kFadeRatio));
  return s > 1.0 ? 1.0 : (s > 0.0 ? s : 0.0);
}

Pair Choose(const Ladder& ladder, double increment) {
  Pair pair;
  if (!(increment >= 0.0 && increment < 0.5)) return pair;
  const int j = band_limited::RichestTableAt(increment);
  const Table& rich = ladder.tables[j];
  // The fundamental alone has no poorer neighbour: it mixes with itself.
  const Table& poor = ladder.tables[j + 1 < ladder.count ? j + 1 : j];
  pair.rich = j;
  pair.richPoints = rich.points;
  pair.poorPoints = poor.points;
  pair.richBits = Bits(rich.size);
  pair.poorBits = Bits(poor.size);
  pair.richPartials = rich.partials;
  pair.share = ShareAt(rich.partials, increment);
  pair.step = static_cast<uint64_t>(increment * kCycle);
  return pair;
}

// Whether Choose would give this pair again: a moving pitch keeps its tables
// until they stop suiting it, so the search is rare.
bool Suits(const Ladder& ladder, const Pair& pair, double increment) {
  const int j = pair.rich;
  return j >= 0 && increment >= 0.0 && increment < 0.5 &&
         (j == ladder.count - 1 || Sounds(ladder.tables[j], increment)) &&
         (j == 0 || !Sounds(ladder.tables[j - 1], increment));
}

// A phase in cycles as 2^64ths of its fraction: twice half a cycle, so that a
// fraction just below 1 cannot round up to 2^64.
uint64_t StepsOf(double cycles) {
  return static_cast<uint64_t>((cycles - std::floor(cycles)) * (kCycle / 2)) * 2;
}

// The frames of either render: phaseAt(i, step) is frame i's phase, step the one
// its tables give.
template <class PhaseAt>
void RenderFrames(BandLimitedShape shape, const double* increment, const double* width, double* out,
                  int frames, PhaseAt phaseAt) {
  const Ladder& ladder = band_limited::LadderOf(
      shape == BandLimitedShape::kTriangle ? band_limited::Wave::kTriangle : band_limited::Wave::kSawtooth);
  double pairIncrement = frames > 0 ? increment[0] : 0.0;
  Pair pair = Choose(ladder, pairIncrement);
  for (int i = 0; i < frames; ++i) {
    if (increment[i] != pairIncrement) {
      pairIncrement = increment[i];
      if (Suits(ladder, pair, pairIncrement)) {
        pair.share = ShareAt(pair.richPartials, pairIncrement);
        pair.step = static_cast<uint64_t>(pairIncrement * kCycle);
      } else {
        pair = Choose(ladder, pairIncrement);
      }
    }
    const uint64_t phase = phaseAt(i, pair.step);
    if (pair.rich < 0) {
      out[i] = 0.0;
    } else if (shape == BandLimitedShape::kPulse) {
      // Two sawtooths a width apart, plus the pulse's mean.
      const double w = width[i] > 0.0 ? (width[i] < 1.0 ? width[i] : 1.0) : 0.0;
      const uint64_t late = phase - static_cast<uint64_t>(w * (kCycle / 2)) * 2;
      out[i] = pair.At(phase) - pair.At(late) + (1.0 - 2.0 * w);
    } else {
      out[i] = pair.At(phase);
    }
  }
}

}  // namespace

void BandLimitedOscillator::SetPhase(double phase) { m_phase = StepsOf(phase); }

double BandLimitedOscillator::Phase() const { return static_cast<double>(m_phase >> 11) * 0x1p-53; }

void BandLimitedOscillator::Render(BandLimitedShape shape, const double* increment, const double* width,
                                   double* out, int frames) {
  uint64_t phase = m_phase;
  RenderFrames(shape, increment, width, out, frames, [&phase](int, uint64_t step) {
    const uint64_t now = phase;
    phase += step;
    return now;
  });
  m_phase = phase;
}

void BandLimitedOscillator::RenderAt(BandLimitedShape shape, const double* phase, const double* increment,
                                     const double* width, double* out, int frames) {
  RenderFrames(shape, increment, width, out, frames, [phase](int i, uint64_t) { return StepsOf(phase[i]); });
}
