// The four-pole ladder; see ladder_filter.h.

#include "engine/ladder_filter.h"

#include "engine/filter_loop.h"

namespace {

constexpr double kEdgeFeedback = 4.0;  // each pole gives 1/2 in power and 45 degrees at the cutoff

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
  using filter_loop::Flushed;
  const double g = m_cutoff.Gain(cutoffHz);
  const double held = 1.0 / (1.0 + g);  // a stage's output is pass x its input + held x its state
  const double pass = g * held;
  // At the cutoff stage 2 leads stage 4 by 90 degrees at twice its size: the
  // sum of squares is the oscillation's steady amplitude.
  const double feedback =
      m_feedback * filter_loop::FeedbackSaturation(m_fourth * m_fourth + 0.25 * m_second * m_second);
  // The last stage's output from the loop's input alone, then the loop solved for it.
  double fromStates = 0.0;
  for (const double state : m_state) fromStates = fromStates * pass + held * state;
  const double pass4 = (pass * pass) * (pass * pass);
  const double fourth = (pass4 * input + fromStates) / (1.0 + feedback * pass4);
  double x = input - feedback * fourth;
  for (int i = 0; i < kStages; ++i) {
    const double v = (x - m_state[i]) * pass;
    x = v + m_state[i];
    m_state[i] = Flushed(x + v);
    if (i == 1) m_second = Flushed(x);
  }
  m_fourth = Flushed(x);
  return x;
}

void CLadderFilter::Process(double* samples, const double* cutoffHz, int frames) {
  for (int i = 0; i < frames; ++i) samples[i] = Next(samples[i], cutoffHz[i]);
}
