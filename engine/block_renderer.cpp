// One block: clear, render oscillator 1 then oscillator 2 from the same LFO
// starting state, then record where the block aimed so the next one glides on.

#include "engine/engine_math.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"

using tinkertone::Load;
using tinkertone::SaturatingAdd;
using tinkertone::Store;

namespace {

void Clear(float* channel, int frameCount) {
  if (channel == nullptr) return;
  for (int i = 0; i < frameCount; ++i) channel[i] = 0.0f;
}

}  // namespace

void CSynthEngine::Render(float* channel1, float* channel2, int frameCount) {
  Clear(channel1, frameCount);
  Clear(channel2, frameCount);

  const float savedLfoPhase = Load(lfoPhase);
  const float savedLfoValue = Load(lfoValue);
  for (int i = 0; i < 2; ++i) {
    // A cleared gate uses the fixed factor 127 instead of the volume.
    const double gain = Load(gate) != 0 ? static_cast<double>(Load(volume)) : 127.0;
    const float targetAmplitude = static_cast<float>(Load(osc[i].level) * gain);
    const int targetFrequency = i == 0 ? Load(frequency) : SaturatingAdd(Load(frequency), Load(detune));
    if (i == 1) {
      if (targetFrequency < 1) continue;
      Store(lfoPhase, savedLfoPhase);
      Store(lfoValue, savedLfoValue);
    }
    switch (Load(osc[i].waveform)) {
      case kWaveSine:
        RenderSine(i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case kWaveSawtooth:
        RenderSawtooth(i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case kWaveTriangle:
        RenderTriangle(i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case kWavePulse:
        RenderPulse(i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case kWavePwm:
        RenderPwm(i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      case kWaveNoise:
        RenderNoise(i, targetFrequency, targetAmplitude, channel1, channel2, frameCount);
        break;
      default:
        break;  // unknown code: silent, and the LFO does not move
    }
  }

  // Read afresh: a change that landed during the block becomes the next start directly.
  for (int i = 0; i < 2; ++i) {
    Store(prevAmplitude[i], static_cast<float>(static_cast<double>(Load(osc[i].level)) * Load(volume)));
  }
  Store(prevFrequency[0], Load(frequency));
  Store(prevFrequency[1], SaturatingAdd(Load(frequency), Load(detune)));
}
