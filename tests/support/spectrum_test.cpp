// The spectrum's measures held to signals whose spectra are known: a naive
// sawtooth's aliasing as the peers' comparison measured it, the float32 floor of
// an exact additive sawtooth, and a component's level and phase read beside a
// strong neighbour.

#include "tests/support/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<float> NaiveSawtooth(double hz) {
  std::vector<float> samples(static_cast<size_t>(kRate));
  double phase = 0.0;
  for (float& s : samples) {
    s = static_cast<float>(2.0 * phase - 1.0);
    phase += hz / kRate;
    phase -= std::floor(phase);
  }
  return samples;
}

// Every partial below the Nyquist frequency, summed in double, rounded once to float.
std::vector<float> AdditiveSawtooth(double hz) {
  std::vector<float> samples(static_cast<size_t>(kRate));
  for (size_t n = 0; n < samples.size(); ++n) {
    double sum = 0.0;
    for (int k = 1; k * hz < kRate / 2; ++k)
      sum +=
          2.0 / (M_PI * k) * std::sin(2.0 * M_PI * std::fmod(k * hz * static_cast<double>(n) / kRate, 1.0));
    samples[n] = static_cast<float>(sum);
  }
  return samples;
}

TEST(Spectrum, ANaiveSawtoothAliasesAsMeasuredBeforeAndAnExactOneOnlyAtTheFloatFloor) {
  struct Case {
    int note;
    double naiveDb;
  };
  for (const Case c : {Case{96, -12.5}, Case{108, -9.1}}) {
    SCOPED_TRACE(c.note);
    EXPECT_NEAR(NonHarmonicDb(NaiveSawtooth(NoteHz(c.note)), kRate, NoteHz(c.note)), c.naiveDb, 0.5);
    const double exactDb = NonHarmonicDb(AdditiveSawtooth(NoteHz(c.note)), kRate, NoteHz(c.note));
    EXPECT_LT(exactDb, -140.0);
    EXPECT_GT(exactDb, -170.0);  // float rounding is there to be seen
  }
}

TEST(Spectrum, AComponentsLevelAndPhaseAreReadBesideAStrongNeighbour) {
  const double hz = 1234.567, neighbourHz = 1234.567 + 261.6;
  const std::complex<double> a = std::polar(0.001, 0.7);
  std::vector<float> samples(static_cast<size_t>(kRate));
  for (size_t n = 0; n < samples.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    samples[n] = static_cast<float>(std::real(a * std::polar(1.0, 2.0 * M_PI * hz * t)) +
                                    0.9 * std::cos(2.0 * M_PI * neighbourHz * t));
  }
  const std::complex<double> read = ComponentAt(samples, kRate, hz);
  EXPECT_NEAR(std::abs(read) / std::abs(a), 1.0, 1e-4);
  EXPECT_NEAR(std::arg(read / a), 0.0, 1e-4);
  EXPECT_NEAR(std::abs(ComponentAt(samples, kRate, neighbourHz)), 0.9, 1e-6);
}

}  // namespace
