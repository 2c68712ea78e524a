// One block: clear, render oscillator 1 then oscillator 2 from the same LFO
// starting state, then record where the block aimed so the next one glides on.

#include "engine/engine_math.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"

using engine_detail::Load;
using engine_detail::SaturatingAdd;
using engine_detail::Store;

namespace {

void Clear(float* channel, int frameCount) {
  if (channel == nullptr) return;
  for (int i = 0; i < frameCount; ++i) channel[i] = 0.0f;
}

// A cleared gate uses the fixed factor 127 instead of the volume.
float TargetAmplitude(const CSynthEngine& e, int i) {
  const double gain = Load(e.gate) != 0 ? static_cast<double>(Load(e.volume)) : 127.0;
  return static_cast<float>(Load(e.osc[i].level) * gain);
}

int TargetFrequency(const CSynthEngine& e, int i) {
  return i == 0 ? Load(e.frequency) : SaturatingAdd(Load(e.frequency), Load(e.detune));
}

}  // namespace

void CSynthEngine::Render(float* channel1, float* channel2, int frameCount) {
  Clear(channel1, frameCount);
  Clear(channel2, frameCount);

  // Both oscillators' settings read at once, as if nothing landed while the
  // first rendered; then, where the result is provably the same, one pass.
  const int waveforms[2] = {Load(osc[0].waveform), Load(osc[1].waveform)};
  const int targetFrequencies[2] = {TargetFrequency(*this, 0), TargetFrequency(*this, 1)};
  const float targetAmplitudes[2] = {TargetAmplitude(*this, 0), TargetAmplitude(*this, 1)};
  const bool together =
      targetFrequencies[1] >= 1 &&
      RenderTogether(waveforms, targetFrequencies, targetAmplitudes, channel1, channel2, frameCount);

  ClassicVoiceState& state = m_classic;
  const float savedLfoPhase = Load(state.lfoPhase);
  const float savedLfoValue = Load(state.lfoValue);
  for (int i = 0; i < 2 && !together; ++i) {
    const float targetAmplitude = TargetAmplitude(*this, i);
    const int targetFrequency = TargetFrequency(*this, i);
    if (i == 1) {
      if (targetFrequency < 1) continue;
      Store(state.lfoPhase, savedLfoPhase);
      Store(state.lfoValue, savedLfoValue);
    }
    const int waveform = Load(osc[i].waveform);
    // An unknown code is silent, and the LFO does not move.
    if (IsKnownWaveform(waveform)) {
      engine_detail::RenderOscillator(*this, waveform, i, targetFrequency, targetAmplitude, channel1,
                                      channel2, frameCount);
    }
  }

  // Read afresh: a change that landed during the block becomes the next start directly.
  for (int i = 0; i < 2; ++i) {
    Store(state.prevAmplitude[i], static_cast<float>(static_cast<double>(Load(osc[i].level)) * Load(volume)));
  }
  Store(state.prevFrequency[0], Load(frequency));
  Store(state.prevFrequency[1], SaturatingAdd(Load(frequency), Load(detune)));
}
