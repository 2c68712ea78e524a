#pragma once
// The 24 dB low-pass: a ladder of four equal one-pole low-passes with
// zero-delay feedback (trapezoidal integrators) from the last stage back to the
// input. At resonance 0 it is the four poles alone, -12 dB at its cutoff and
// falling 24 dB per octave; resonance raises the feedback to 4, the edge of
// oscillation, at filter_loop::kOscillationEdge, and beyond it the ladder
// sustains a sine on its cutoff, its level held by the loop's saturation.
// Coefficients come from each sample's cutoff; the block call is the
// per-sample call in a loop. Nothing here allocates.

#include "engine/filter_cutoff.h"

class CLadderFilter {
 public:
  void SetSampleRate(double sampleRate) { m_cutoff.SetSampleRate(sampleRate); }
  void SetResonance(double resonance);  // 0..1, clamped; NaN keeps the last
  void Reset();                         // silence: every state 0

  double Next(double input, double cutoffHz);
  // Filters samples in place, sample i at cutoffHz[i] (clamped as CFilterCutoff says).
  void Process(double* samples, const double* cutoffHz, int frames);

 private:
  static constexpr int kStages = 4;

  CFilterCutoff m_cutoff;
  double m_resonance = 0.0;
  double m_feedback = 0.0;       // the loop's gain before saturation
  double m_state[kStages] = {};  // each stage's trapezoidal state
  double m_second = 0.0;         // the last outputs of stages 2 and 4: the loop's level
  double m_fourth = 0.0;
};
