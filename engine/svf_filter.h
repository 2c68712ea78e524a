#pragma once
// The 12 dB filters: a two-pole state-variable filter with zero-delay feedback
// (trapezoidal integrators), giving its low-pass, band-pass or high-pass output.
// Resonance 0 is Butterworth (Q = 0.707); resonance rises to the edge of
// oscillation at filter_loop::kOscillationEdge, and beyond it the filter
// sustains a sine on its cutoff, its level held by the loop's saturation.
// Coefficients come from each sample's cutoff, so a cutoff moved at audio rate
// is followed sample by sample; the block call is the per-sample call in a loop.
// Nothing here allocates.

#include "engine/filter_cutoff.h"

class CSvfFilter {
 public:
  enum class Output { kLowPass, kBandPass, kHighPass };

  void SetSampleRate(double sampleRate) { m_cutoff.SetSampleRate(sampleRate); }
  void SetOutput(Output output) { m_output = output; }
  void SetResonance(double resonance);  // 0..1, clamped; NaN keeps the last
  void Reset();                         // silence: every state 0

  double Next(double input, double cutoffHz);
  // Filters samples in place, sample i at cutoffHz[i] (clamped as CFilterCutoff says).
  void Process(double* samples, const double* cutoffHz, int frames);

 private:
  CFilterCutoff m_cutoff;
  Output m_output = Output::kLowPass;
  double m_resonance = 0.0;
  double m_feedback = 0.0;   // damping taken back by the resonance, before saturation
  double m_bandState = 0.0;  // the two integrators' trapezoidal states
  double m_lowState = 0.0;
  double m_band = 0.0;  // the last band-pass and low-pass outputs: the loop's level
  double m_low = 0.0;
};
