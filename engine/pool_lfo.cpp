#include "engine/pool_lfo.h"

#include <cmath>

#include "engine/fast_sine.h"
#include "engine/lfo_step.h"
#include "engine/voice_frame.h"
#include "engine/waveform_codes.h"

using engine_detail::LfoSettings;

// The phase walks as the classic LFO's does, many steps at once where that is exact;
// with no values wanted only the last frame's value is formed, and the sine's only
// once a shape that holds it needs it.
void PoolLfo::Run(const PoolLfoSettings& s, int frames, float* values) {
  double phases[kMostFrames];
  bool wrapped[kMostFrames];
  bool held = !engine_detail::IsLfoShape(s.shape);
  if (m_sinePending && (held || s.shape == kLfoSampleAndHold)) {
    float sine;
    engine_detail::RoundedSines(&m_sinePhase, &sine, 1);
    m_value = engine_detail::SineLfoValue(sine, m_sineDepth);
  }
  m_sinePending = false;
  const LfoSettings lfo = engine_detail::LfoSettingsFor(s.shape, s.rate, s.sampleRate, s.depth);
  const int moved = held ? 0 : engine_detail::WalkLfo(lfo, m_phase, held, frames, phases, wrapped);
  const int first = values != nullptr ? 0 : moved - 1;
  if (moved > 0 && s.shape == kLfoSine && values == nullptr) {
    m_sinePending = true;
    m_sinePhase = phases[moved - 1];
    m_sineDepth = lfo.depth;
  } else if (moved > 0 && s.shape == kLfoSine) {
    float sines[kMostFrames];
    engine_detail::RoundedSines(phases, sines, moved);
    for (int j = 0; j < moved; ++j) {
      m_value = engine_detail::SineLfoValue(sines[j], lfo.depth);
      values[j] = m_value;
    }
  } else if (moved > 0 && s.shape != kLfoSampleAndHold) {
    for (int j = first; j < moved; ++j) {
      m_value = engine_detail::LfoValueOfPhase(lfo, static_cast<float>(phases[j]));
      if (values != nullptr) values[j] = m_value;
    }
  } else {
    for (int j = 0; j < moved; ++j) {
      if (wrapped[j]) m_value = engine_detail::SampleAndHoldValue(lfo, m_random.Next());
      if (values != nullptr) values[j] = m_value;
    }
  }
  for (int j = moved; values != nullptr && j < frames; ++j) values[j] = m_value;
}

float LfoGainFactor(float value) { return engine_detail::ModulateAmplitude(value, 1.0f); }

double LfoPitchRatio(float value) { return std::exp2(value * 2.0 / 12.0); }
