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
    const double depth = Load(lfoDepth);
    float phase = Load(lfoPhase);
    const tinkertone::LfoSettings settings =
        tinkertone::LfoSettingsFor(shape, Load(lfoRate), Load(sampleRate), depth);
    const tinkertone::LfoAdvance step = tinkertone::AdvanceLfo(settings, phase, m_random);
    if (step.update == tinkertone::LfoUpdate::kSine) {
      const double argument = phase;
      float sine;
      tinkertone::RoundedSines(&argument, &sine, 1);
      value = tinkertone::SineLfoValue(sine, depth);
    }
    if (step.update == tinkertone::LfoUpdate::kSet) value = step.value;
    Store(lfoPhase, phase);
    Store(lfoValue, value);
  }
  tinkertone::ApplyLfo(Load(lfoDestination), value, frequencyInOut, amplitudeInOut);
}
