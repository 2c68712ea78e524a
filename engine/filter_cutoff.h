#pragma once
// The cutoff the filters take, sample by sample: clamped to what a filter at
// this rate can be, and turned into the gain of its trapezoidal integrators,
// tan(pi fc / fs), which places the digital cutoff exactly on the analog
// prototype's. Shared by every filter type, so they clamp and tune alike.

class CFilterCutoff {
 public:
  // The cutoff's own lowest value; below it a low-pass passes nothing one
  // hears and a high-pass everything, so nothing is lost by stopping there.
  static constexpr double kLowestHz = 20.0;
  // Just below the Nyquist frequency, where the tangent still is finite (31.8).
  static constexpr double kHighestPerRate = 0.49;

  // A rate that is not finite and positive is ignored; starts at 48 kHz.
  void SetSampleRate(double sampleRate);
  double SampleRate() const { return m_sampleRate; }

  // The cutoff clamped to 20 Hz .. 0.49 x the rate; NaN counts as the lowest.
  double Clamp(double cutoffHz) const {
    const double above = cutoffHz > kLowestHz ? cutoffHz : kLowestHz;
    return above < m_highestHz ? above : m_highestHz;
  }

  // tan(pi fc / fs) of the clamped cutoff by its [7/6] Pade approximant: a
  // division instead of a call to tan, and less than 1e-5 cent away from the
  // exact tangent's cutoff up to 0.49 x the rate.
  double Gain(double cutoffHz) const {
    const double x = Clamp(cutoffHz) * m_radiansPerHz;
    const double x2 = x * x;
    const double numerator = x * (135135.0 - x2 * (17325.0 - x2 * (378.0 - x2)));
    const double denominator = 135135.0 - x2 * (62370.0 - x2 * (3150.0 - x2 * 28.0));
    return numerator / denominator;
  }

 private:
  double m_sampleRate = 48000.0;
  double m_highestHz = kHighestPerRate * 48000.0;
  double m_radiansPerHz = 3.14159265358979323846 / 48000.0;
};
