// One LFO step on its own, as the voices take it once per frame.

#include "engine/fast_sine.h"
#include "engine/lfo_step.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"

using engine_detail::Load;
using engine_detail::Store;

void CSynthEngine::StepLfo(int* frequencyInOut, float* amplitudeInOut) {
  float value = Load(m_classic.lfoValue);
  const int shape = Load(lfoWaveform);
  if (engine_detail::IsLfoShape(shape)) {
    float phase = Load(m_classic.lfoPhase);
    const engine_detail::LfoSettings settings =
        engine_detail::LfoSettingsFor(shape, Load(lfoRate), Load(sampleRate), Load(lfoDepth));
    const bool wrapped = engine_detail::StepLfoPhase(settings, phase);
    if (shape == kLfoSine) {
      const double argument = phase;
      float sine;
      engine_detail::RoundedSines(&argument, &sine, 1);
      value = engine_detail::SineLfoValue(sine, settings.depth);
    } else if (shape != kLfoSampleAndHold) {
      value = engine_detail::LfoValueOfPhase(settings, phase);
    } else if (wrapped) {
      value = engine_detail::SampleAndHoldValue(settings, m_random.Next());
    }
    Store(m_classic.lfoPhase, phase);
    Store(m_classic.lfoValue, value);
  }
  engine_detail::ApplyLfo(Load(lfoDestination), value, frequencyInOut, amplitudeInOut);
}
