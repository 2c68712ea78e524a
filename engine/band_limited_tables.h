#pragma once
// One period of the sawtooth and of the triangle, each as a ladder of tables
// that hold only their first K partials, from 1024 partials down to one, for
// the band-limited oscillator. Built once at static start-up (about 10 ms,
// 3 MB), before any sound thread runs; read-only afterwards.
//
// Everything is in cycles per sample, so one ladder serves every rate. A table
// may sound while its highest partial's increment K x increment stays below
// kTopLimit (just under the Nyquist frequency); it is faded out above
// kTopLimit / kFadeRatio, towards the next poorer table. The ladder's steps are
// no wider than that fade, so at every pitch the mix of two neighbours is
// continuous, and every partial that is faded lies above kTopLimit / kFadeRatio^2
// (19 kHz at 48 kHz): everything below plays at full level.

namespace band_limited {

inline constexpr double kTopLimit = 0.99 * 0.5;
inline constexpr double kFadeRatio = 1.118;
inline constexpr int kRichestPartials = 1024;

enum class Wave { kSawtooth, kTriangle };

// The value and the slope (per step of the table) at each point, so that a cubic
// between two points follows the band-limited curve far closer than one through
// four values would.
struct Point {
  float value;
  float slope;
};

struct Table {
  const Point* points;  // size + 1 points: the last repeats the first
  int size;             // a power of two
  int partials;
};

// The tables of a wave, richest first; the last holds the fundamental alone.
struct Ladder {
  const Table* tables;
  int count;
};

const Ladder& LadderOf(Wave wave);

// Whether the table's highest partial stays below kTopLimit at this increment.
inline bool Sounds(const Table& table, double increment) { return table.partials * increment < kTopLimit; }

// The richest table that sounds at this increment, or the last (the fundamental
// alone) when none does.
int RichestTableAt(double increment);

}  // namespace band_limited
