// One LFO step on its own, as the voices take it once per frame.

#include "engine/fast_sine.h"
#include "engine/lfo_step.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"

using tinkertone::Load;
using tinkertone::Store;

void CSynthEngine::StepLfo(int* frequencyInOut, float* amplitudeInOut) {
  float value = Load(lfoValue);
  const int shape = Load(lfoWaveform);
  if (tinkertone::IsLfoShape(shape)) {
    float phase = Load(lfoPhase);
    const tinkertone::LfoSettings settings =
        tinkertone::LfoSettingsFor(shape, Load(lfoRate), Load(sampleRate), Load(lfoDepth));
    const bool wrapped = tinkertone::StepLfoPhase(settings, phase);
    if (shape == kLfoSine) {
      const double argument = phase;
      float sine;
      tinkertone::RoundedSines(&argument, &sine, 1);
      value = tinkertone::SineLfoValue(sine, settings.depth);
    } else if (shape != kLfoSampleAndHold) {
      value = tinkertone::LfoValueOfPhase(settings, phase);
    } else if (wrapped) {
      value = tinkertone::SampleAndHoldValue(settings, m_random.Next());
    }
    Store(lfoPhase, phase);
    Store(lfoValue, value);
  }
  tinkertone::ApplyLfo(Load(lfoDestination), value, frequencyInOut, amplitudeInOut);
}
