// The filters' cutoff clamp and integrator gain; see filter_cutoff.h.

#include "engine/filter_cutoff.h"

#include <cmath>

void CFilterCutoff::SetSampleRate(double sampleRate) {
  if (!(std::isfinite(sampleRate) && sampleRate > 0.0)) return;
  m_sampleRate = sampleRate;
  m_highestHz = kHighestPerRate * sampleRate;
  m_radiansPerHz = M_PI / sampleRate;
}
