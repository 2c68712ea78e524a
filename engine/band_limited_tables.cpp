#include "engine/band_limited_tables.h"

#include <cmath>
#include <complex>
#include <vector>

#include "engine/fft.h"

namespace band_limited {
namespace {

// Points per partial and the largest size, for the cubic's error to stay near
// float rounding at every pitch; the triangle's partials fall faster, so its
// error does with fewer points.
struct Density {
  int pointsPerPartial;
  int mostPoints;
};
constexpr int kFewestPoints = 256;
constexpr Density kDensity[2] = {{32, 16384}, {16, 4096}};

// The partial counts of the ladder, richest first, each the largest whole number
// at most the last over kFadeRatio (see the header).
std::vector<int> PartialCounts() {
  std::vector<int> counts;
  for (int k = kRichestPartials; k >= 1; k = static_cast<int>(std::floor(k / kFadeRatio)))
    counts.push_back(k);
  return counts;
}

// Sine amplitude of partial k: the sawtooth rising from -1 at phase 0 to +1, the
// triangle from 0 at phase 0 to +1 at a quarter of the cycle.
double Amplitude(Wave wave, int k) {
  if (wave == Wave::kSawtooth) return -2.0 / (M_PI * k);
  if (k % 2 == 0) return 0.0;
  return (k % 4 == 1 ? 8.0 : -8.0) / (M_PI * M_PI * k * k);
}

// Values in the real part and slopes in the imaginary part of one inverse transform.
std::vector<Point> BuildTable(Wave wave, int partials, int size) {
  std::vector<std::complex<double>> spectrum(size);
  for (int k = 1; k <= partials; ++k) {
    const double b = Amplitude(wave, k);
    const double slope = b * 2.0 * M_PI * k / size;  // d/dn of b sin(2 pi k n / size)
    spectrum[k] += std::complex<double>(0.0, -0.5 * b) + std::complex<double>(0.0, 0.5 * slope);
    spectrum[size - k] += std::complex<double>(0.0, 0.5 * b) + std::complex<double>(0.0, 0.5 * slope);
  }
  Fft(spectrum, +1);
  std::vector<Point> points(size);
  for (int n = 0; n < size; ++n) {
    const std::complex<double> z = spectrum[n], next = spectrum[(n + 1) % size];
    const double y0 = z.real(), m0 = z.imag(), d = next.real() - y0, m1 = next.imag();
    points[n] = Point{static_cast<float>(y0), static_cast<float>(m0),
                      static_cast<float>(3.0 * d - 2.0 * m0 - m1), static_cast<float>(m0 + m1 - 2.0 * d)};
  }
  return points;
}

struct Built {
  std::vector<int> counts = PartialCounts();
  std::vector<int> richestAt;  // by the highest whole number of partials allowed
  std::vector<std::vector<Point>> points[2];
  std::vector<Table> tables[2];
  Ladder ladders[2];

  Built() {
    richestAt.assign(kRichestPartials + 1, static_cast<int>(counts.size()) - 1);
    for (int limit = 0; limit <= kRichestPartials; ++limit) {
      for (int j = 0; j < static_cast<int>(counts.size()); ++j) {
        if (counts[j] <= limit) {
          richestAt[limit] = j;
          break;
        }
      }
    }
    for (int w = 0; w < 2; ++w) {
      for (const int k : counts) {
        int size = kFewestPoints;
        while (size < kDensity[w].pointsPerPartial * k && size < kDensity[w].mostPoints) size *= 2;
        points[w].push_back(BuildTable(static_cast<Wave>(w), k, size));
        tables[w].push_back(Table{points[w].back().data(), size, k});
      }
      ladders[w] = Ladder{tables[w].data(), static_cast<int>(tables[w].size())};
    }
  }
};

// Built at static start-up: no sound thread runs before main.
const Built s_built;

}  // namespace

const Ladder& LadderOf(Wave wave) { return s_built.ladders[wave == Wave::kSawtooth ? 0 : 1]; }

int RichestTableAt(double increment) {
  const double allowed = kTopLimit / increment;
  int j = 0;
  if (allowed <= kRichestPartials) {
    const int limit = static_cast<int>(allowed);
    j = s_built.richestAt[limit < 0 ? 0 : limit];
  }
  // The quotient's rounding may put it one table off; the rule is the product's.
  const Table* t = s_built.tables[0].data();
  const int last = static_cast<int>(s_built.tables[0].size()) - 1;
  if (j < last && !Sounds(t[j], increment)) ++j;
  if (j > 0 && Sounds(t[j - 1], increment)) --j;
  return j;
}

}  // namespace band_limited
