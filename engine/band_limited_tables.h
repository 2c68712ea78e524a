#pragma once
// One period of the sawtooth and of the triangle, each as a ladder of tables
// that hold only their first K partials, from 1024 partials down to one, for
// the band-limited oscillator. Built once at static start-up (about 10 ms,
// 6.5 MB), before any sound thread runs; read-only afterwards.
//
// Everything is in cycles per sample, so one ladder serves every rate. A table
// may sound while its highest partial's increment K x increment stays below
// kTopLimit (just under the Nyquist frequency); it fades out from
// kTopLimit / kFadeRatio there, towards the next poorer table. Each step down the
// ladder divides K by at least kFadeRatio, so where a table has faded out its
// poorer neighbour is still whole and the mix is continuous in pitch; and by less
// than kFadeRatio once one partial is added back, so every partial that is ever
// faded lies above kTopLimit / kFadeRatio^2 (19 kHz at 48 kHz): all below it
// play at full level.

namespace band_limited {

inline constexpr double kTopLimit = 0.99 * 0.5;
inline constexpr double kFadeRatio = 1.118;
inline constexpr int kRichestPartials = 1024;

enum class Wave { kSawtooth, kTriangle };

// The cubic from a point to the next, in the fraction of the step between them:
// c0 + c1 f + c2 f^2 + c3 f^3, through both points' values and slopes, so that it
// follows the band-limited curve far closer than a cubic through four values would.
struct Point {
  float c0, c1, c2, c3;
};

struct Table {
  const Point* points;
  int size;  // a power of two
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
