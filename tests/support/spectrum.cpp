#include "tests/support/spectrum.h"

#include "engine/fft.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kBeta = 20.0;
constexpr double kHarmonicHalfWidthHz = 8.0;
constexpr double kLowestHz = 20.0;

// The modified Bessel function I0 by its power series, which converges for any beta here.
double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 200 && term > 1e-20 * sum; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

std::vector<double> KaiserWindow(size_t length) {
  std::vector<double> w(length);
  const double norm = BesselI0(kBeta);
  for (size_t n = 0; n < length; ++n) {
    const double t = length > 1 ? 2.0 * static_cast<double>(n) / static_cast<double>(length - 1) - 1.0 : 0.0;
    w[n] = BesselI0(kBeta * std::sqrt(std::max(0.0, 1.0 - t * t))) / norm;
  }
  return w;
}

}  // namespace

std::vector<double> PowerSpectrum(const std::vector<float>& samples) {
  size_t size = 1;
  while (size < samples.size()) size <<= 1;
  const std::vector<double> w = KaiserWindow(samples.size());
  std::vector<std::complex<double>> x(size);
  for (size_t n = 0; n < samples.size(); ++n) x[n] = w[n] * static_cast<double>(samples[n]);
  Fft(x, -1);
  std::vector<double> power(size / 2 + 1);
  for (size_t k = 0; k < power.size(); ++k) power[k] = std::norm(x[k]);
  return power;
}

double NonHarmonicDb(const std::vector<float>& samples, double sampleRate, double fundamentalHz) {
  const std::vector<double> power = PowerSpectrum(samples);
  const double binHz = sampleRate / static_cast<double>(2 * (power.size() - 1));
  double harmonic = 0.0, other = 0.0;
  for (size_t k = 0; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * binHz;
    if (hz < kLowestHz) continue;
    const double nearest = std::round(hz / fundamentalHz);
    const bool isHarmonic = nearest >= 1.0 && std::abs(hz - nearest * fundamentalHz) <= kHarmonicHalfWidthHz;
    (isHarmonic ? harmonic : other) += power[k];
  }
  return 10.0 * std::log10(other / harmonic);
}

std::complex<double> ComponentAt(const std::vector<float>& samples, double sampleRate, double frequencyHz) {
  const std::vector<double> w = KaiserWindow(samples.size());
  std::complex<double> sum = 0.0;
  double weight = 0.0;
  for (size_t n = 0; n < samples.size(); ++n) {
    const double angle = -2.0 * M_PI * std::fmod(frequencyHz * static_cast<double>(n) / sampleRate, 1.0);
    sum += w[n] * static_cast<double>(samples[n]) * std::polar(1.0, angle);
    weight += w[n];
  }
  return 2.0 * sum / weight;
}
