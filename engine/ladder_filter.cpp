// The four-pole ladder; see ladder_filter.h.

#include "engine/ladder_filter.h"

#include "engine/filter_loop.h"

namespace {

// At the cutoff each pole gives 1/sqrt(2) and 45 degrees: with a feedback of 4
// the loop comes back whole and in phase.
constexpr double kEdgeFeedback = 4.0;

}  // namespace

void CLadderFilter::SetResonance(double resonance) {
  m_resonance = filter_loop::ClampResonance(resonance, m_resonance);
  m_feedback = kEdgeFeedback / filter_loop::kOscillationEdge * m_resonance;
}

void CLadderFilter::Reset() {
  for (double& state : m_state) state = 0.0;
  m_second = m_fourth = 0.0;
}

double CLadderFilter::Next(double input, double cutoffHz) {
  const double g = m_cutoff.Gain(cutoffHz);
  const double pass = g / (1.0 + g);  // a stage's output is pass x its input + (1 - pass) x its state
  // Stage i's output is pass^i x the loop's input + a part from the states alone.
  double part[kStages];
  double sum = 0.0;
  for (int i = 0; i < kStages; ++i) part[i] = sum = pass * sum + (1.0 - pass) * m_state[i];
  const double passes[kStages] = {pass, pass * pass, pass * pass * pass, (pass * pass) * (pass * pass)};
  // At the cutoff stage 2 leads stage 4 by 90 degrees at twice its size: the
  // sum of squares is the oscillation's steady amplitude.
  const filter_loop::Fraction saturation =
      filter_loop::FeedbackSaturation(m_fourth * m_fourth + 0.25 * m_second * m_second);
  // The loop solved for its input, u = input - feedback x saturation x stage 4's
  // output; the saturation's division multiplied out of the solution's.
  const double feedback = m_feedback * saturation.numerator;
  const double u = (saturation.denominator * input - feedback * part[kStages - 1]) /
                   (saturation.denominator + feedback * passes[kStages - 1]);
  bool negligible = true;
  double output = 0.0;
  for (int i = 0; i < kStages; ++i) {
    output = passes[i] * u + part[i];
    m_state[i] = 2.0 * output - m_state[i];
    negligible = negligible && filter_loop::Negligible(m_state[i]);
    if (i == 1) m_second = output;
  }
  m_fourth = output;
  if (negligible) Reset();
  return output;
}

void CLadderFilter::Process(double* samples, const double* cutoffHz, int frames) {
  for (int i = 0; i < frames; ++i) samples[i] = Next(samples[i], cutoffHz[i]);
}
