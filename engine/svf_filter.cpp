// The two-pole state-variable filter; see svf_filter.h.

#include "engine/svf_filter.h"

#include "engine/filter_loop.h"

namespace {

constexpr double kButterworthDamping = 1.4142135623730951;  // 1 / Q, Q = 1 / sqrt(2)

}  // namespace

void CSvfFilter::SetResonance(double resonance) {
  m_resonance = filter_loop::ClampResonance(resonance, m_resonance);
  m_feedback = kButterworthDamping / filter_loop::kOscillationEdge * m_resonance;
}

void CSvfFilter::Reset() { m_bandState = m_lowState = m_band = m_low = 0.0; }

double CSvfFilter::Next(double input, double cutoffHz) {
  const double g = m_cutoff.Gain(cutoffHz);
  // At the cutoff band and low are a quadrature pair of equal size, so their
  // squares add up to the oscillation's steady amplitude.
  const filter_loop::Fraction saturation = filter_loop::FeedbackSaturation(m_band * m_band + m_low * m_low);
  // The loop solved for this sample's band output, where hp = input - damping band - low,
  // band = g hp + bandState, low = g band + lowState and damping = sqrt(2) - feedback x
  // saturation; the saturation's division multiplied out of the solution's.
  const double band = saturation.denominator * (m_bandState + g * (input - m_lowState)) /
                      (saturation.denominator * (1.0 + g * (g + kButterworthDamping)) -
                       g * m_feedback * saturation.numerator);
  const double low = m_lowState + g * band;
  m_bandState = 2.0 * band - m_bandState;
  m_lowState = 2.0 * low - m_lowState;
  m_band = band;
  m_low = low;
  if (filter_loop::Negligible(m_bandState) && filter_loop::Negligible(m_lowState)) Reset();
  switch (m_output) {
    case Output::kLowPass:
      return low;
    case Output::kBandPass:
      return band;
    case Output::kHighPass:
      break;
  }
  const double damping = kButterworthDamping - m_feedback * saturation.numerator / saturation.denominator;
  return input - damping * band - low;
}

void CSvfFilter::Process(double* samples, const double* cutoffHz, int frames) {
  for (int i = 0; i < frames; ++i) samples[i] = Next(samples[i], cutoffHz[i]);
}
