// One block: the voice mode's, and a change of mode; the classic voice renders
// oscillator 1 then oscillator 2 from the same LFO starting state, then records
// where the block aimed so the next one glides on.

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
  m_pool.TakeTuning();
  m_poolQueue.DeliverTo(m_pool);
  const int mode = VoiceModeOf(Load(voiceMode));
  const int wasMode = m_pool.Mode();
  if (mode != wasMode) {
    m_pool.ChangeMode(mode);
    // Classic comes back as after its note off, unless a key is held: its sink plays that one already.
    if (mode == kVoiceClassic && !m_pool.KeyHeld()) NoteOff();
  }
  Clear(channel1, frameCount);
  Clear(channel2, frameCount);
  if (mode == kVoiceClassic) {
    RenderClassic(channel1, channel2, frameCount, false);
    if (!m_pool.Sounding()) return;  // the classic voice alone, as it always was
  } else if (wasMode == kVoiceClassic) {
    RenderClassic(channel1, channel2, frameCount, true);  // its note ends as a note off ends it
  }
  m_pool.Render(channel1, channel2, frameCount);
}

void CSynthEngine::RenderClassic(float* channel1, float* channel2, int frameCount, bool ending) {
  // Both oscillators' settings read at once, as if nothing landed while the
  // first rendered; then, where the result is provably the same, one pass.
  const int waveforms[2] = {Load(osc[0].waveform), Load(osc[1].waveform)};
  const int targetFrequencies[2] = {TargetFrequency(*this, 0), TargetFrequency(*this, 1)};
  const float targetAmplitudes[2] = {ending ? 0.0f : TargetAmplitude(*this, 0),
                                     ending ? 0.0f : TargetAmplitude(*this, 1)};
  const bool together =
      targetFrequencies[1] >= 1 &&
      RenderTogether(waveforms, targetFrequencies, targetAmplitudes, channel1, channel2, frameCount);

  ClassicVoiceState& state = m_classic;
  const float savedLfoPhase = Load(state.lfoPhase);
  const float savedLfoValue = Load(state.lfoValue);
  for (int i = 0; i < 2 && !together; ++i) {
    const float targetAmplitude = ending ? 0.0f : TargetAmplitude(*this, i);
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
    const float amplitude = static_cast<float>(static_cast<double>(Load(osc[i].level)) * Load(volume));
    Store(state.prevAmplitude[i], ending ? 0.0f : amplitude);
  }
  Store(state.prevFrequency[0], Load(frequency));
  Store(state.prevFrequency[1], SaturatingAdd(Load(frequency), Load(detune)));
}
