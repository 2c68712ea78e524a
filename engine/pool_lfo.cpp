#include "engine/pool_lfo.h"

#include <cmath>

#include "engine/fast_sine.h"
#include "engine/lfo_step.h"
#include "engine/waveform_codes.h"

using engine_detail::LfoSettings;

void PoolLfo::Run(const PoolLfoSettings& s, int frames, float* values) {
  if (!engine_detail::IsLfoShape(s.shape)) {
    for (int i = 0; values != nullptr && i < frames; ++i) values[i] = m_value;
    return;
  }
  const LfoSettings settings = engine_detail::LfoSettingsFor(s.shape, s.rate, s.sampleRate, s.depth);
  if (s.shape == kLfoSine) {
    double phases[kMostFrames];
    for (int i = 0; i < frames; ++i) {
      engine_detail::StepLfoPhase(settings, m_phase);
      phases[i] = m_phase;
    }
    // Without values only the last frame's sine is needed, for the next call to hold.
    float sines[kMostFrames];
    const int first = values != nullptr ? 0 : frames - 1;
    if (frames > 0) engine_detail::RoundedSines(phases + first, sines + first, frames - first);
    for (int i = first; i < frames; ++i) {
      m_value = engine_detail::SineLfoValue(sines[i], settings.depth);
      if (values != nullptr) values[i] = m_value;
    }
    return;
  }
  for (int i = 0; i < frames; ++i) {
    const bool wrapped = engine_detail::StepLfoPhase(settings, m_phase);
    if (s.shape != kLfoSampleAndHold) {
      m_value = engine_detail::LfoValueOfPhase(settings, m_phase);
    } else if (wrapped) {
      m_value = engine_detail::SampleAndHoldValue(settings, m_random.Next());
    }
    if (values != nullptr) values[i] = m_value;
  }
}

float LfoGainFactor(float value) { return engine_detail::ModulateAmplitude(value, 1.0f); }

double LfoPitchRatio(float value) { return std::exp2(value * 2.0 / 12.0); }
