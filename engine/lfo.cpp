// One LFO step on its own, as the voices take it once per frame.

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
    const tinkertone::LfoAdvance step =
        tinkertone::AdvanceLfo(shape, Load(lfoRate), Load(sampleRate), depth, phase, m_random);
    if (step.update == tinkertone::LfoUpdate::kSine) value = tinkertone::SineLfoValue(phase, depth);
    if (step.update == tinkertone::LfoUpdate::kSet) value = step.value;
    Store(lfoPhase, phase);
    Store(lfoValue, value);
  }
  tinkertone::ApplyLfo(Load(lfoDestination), value, frequencyInOut, amplitudeInOut);
}
