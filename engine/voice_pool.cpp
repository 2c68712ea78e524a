#include "engine/voice_pool.h"

#include <algorithm>
#include <bit>

#include "engine/synth_engine.h"

namespace {

VoiceMode AllocatorMode(int mode) {
  return mode == kVoiceMono ? VoiceMode::kMono : mode == kVoiceLegato ? VoiceMode::kLegato : VoiceMode::kPoly;
}

// A 32-bit mix (murmur3's finaliser), so that neighbouring counts give unrelated seeds.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x85ebca6bu;
  x ^= x >> 13;
  x *= 0xc2b2ae35u;
  x ^= x >> 16;
  return x;
}

constexpr uint32_t kLfoStream = 0x9e3779b9u;

}  // namespace

PoolLfoSettings ReadPoolLfoSettings(const CSynthEngine& e) {
  return {e.GetLfoWaveform(), e.GetLfoRate(), e.GetLfoDepth(), e.GetLfoDestination(), e.GetSampleRate()};
}

VoicePoolSettings ReadVoicePoolSettings(const CSynthEngine& e) {
  VoicePoolSettings s{};
  for (int i = 0; i < 2; ++i) {
    s.voice.waveform[i] = e.GetOscWaveform(i);
    s.voice.level[i] = e.GetOscLevel(i);
    s.voice.pan[i] = e.GetOscPan(i);
    s.voice.pulseWidth[i] = e.GetOscPulseWidth(i);
    s.voice.pwmRate[i] = e.GetOscPwmRate(i);
    s.voice.pwmDepth[i] = e.GetOscPwmDepth(i);
    s.voice.bandLimit[i] = e.GetOscBandLimit(i) == kBandLimitOn;
  }
  s.voice.osc2TuneCents = e.GetOsc2Tune();
  s.voice.referenceHz = e.GetTuningReference();
  s.voice.sampleRate = e.GetSampleRate();
  s.voice.amp = {e.GetAmpAttack(), e.GetAmpDecay(), e.GetAmpSustain(), e.GetAmpRelease()};
  s.voice.velocityAmount = e.GetAmpVelocity();
  s.lfo = ReadPoolLfoSettings(e);
  s.voiceCount = e.GetVoiceCount();
  s.master = e.GetMaster();
  return s;
}

void VoicePool::SetKeyTable(const tuning::KeyTable* keys) {
  Tuning tuning{};
  if (keys != nullptr) tuning = {true, *keys};
  m_tuning.Publish(tuning);
}

void VoicePool::TakeTuning() {
  const Tuning& tuning = m_tuning.Take();
  m_keys = tuning.keyed ? &tuning.keys : nullptr;
}

unsigned VoicePool::NoteOn(int note, int velocity) {
  if (m_keys != nullptr && tuning::KeyOf(*m_keys, note).ratio == 0.0) return 0;
  ApplyVoiceCount(m_engine.GetVoiceCount());
  FreeEndedReleases();
  Carry(m_allocator.NoteOn(note, velocity));
  return 0;
}

unsigned VoicePool::NoteOff(int note) {
  Carry(m_allocator.NoteOff(note));
  return 0;
}

unsigned VoicePool::Bend(double semitones) {
  m_bend = semitones;
  return 0;
}

unsigned VoicePool::Level(float level) {
  m_level = level;
  return 0;
}

unsigned VoicePool::PedalDown() {
  Carry(m_allocator.PedalDown());
  return 0;
}

unsigned VoicePool::PedalUp() {
  Carry(m_allocator.PedalUp());
  return 0;
}

unsigned VoicePool::AllNotesOff() {
  Carry(m_allocator.AllNotesOff());
  return 0;
}

// The allocator fades the voices it counts as sounding; tails and releases it has
// let go of fade as well.
unsigned VoicePool::AllSoundOff() {
  m_allocator.AllSoundOff();
  FadeAll();
  return 0;
}

unsigned VoicePool::Reset() {
  m_allocator.Reset();
  FadeAll();
  m_bend = 0.0;
  m_level = 1.0f;
  return 0;
}

void VoicePool::Seed(uint32_t seed) {
  m_seed = seed;
  m_starts = 0;
  m_lfo.Seed(Mix(seed ^ kLfoStream));
}

uint32_t VoicePool::NextSeed() { return Mix(m_seed + ++m_starts); }

void VoicePool::ChangeMode(int mode) {
  FadeAll();
  HeldKey keys[128];
  const int held = m_allocator.HeldKeys(keys);
  const bool pedal = m_allocator.PedalIsDown();
  m_mode = mode;
  m_allocator = VoiceAllocator(AllocatorMode(mode), m_engine.GetVoiceCount());
  if (pedal) m_allocator.PedalDown();
  // Struck again in their order, each voice starting only the note it ends with.
  struct Pending {
    bool starts;
    HeldKey key;
  };
  Pending pending[kMaxVoices] = {};
  for (int k = 0; k < held; ++k) {
    for (const VoiceDecision& d : m_allocator.NoteOn(keys[k].note, keys[k].velocity)) {
      Pending& p = pending[d.voice];
      if (d.kind == VoiceDecision::kPitchOnly) {
        p.key.note = d.note;
      } else {
        p = {true, {d.note, d.velocity}};
      }
    }
  }
  if (mode == kVoiceClassic) return;
  for (int v = 0; v < kMaxVoices; ++v) {
    if (pending[v].starts) StartVoice(v, pending[v].key.note, pending[v].key.velocity);
  }
}

void VoicePool::Carry(const VoiceDecisions& decisions) {
  if (m_mode == kVoiceClassic) return;
  for (const VoiceDecision& d : decisions) {
    PolyVoice& voice = m_voices[d.voice];
    switch (d.kind) {
      case VoiceDecision::kStart:
      case VoiceDecision::kSteal:
      case VoiceDecision::kReuse:
      case VoiceDecision::kRetrigger:
        StartVoice(d.voice, d.note, d.velocity);
        break;
      case VoiceDecision::kPitchOnly:
        voice.MoveTo(d.note, m_keys);
        break;
      case VoiceDecision::kRelease:
        voice.Release();
        break;
      case VoiceDecision::kFade:
        voice.FadeOut();
        break;
    }
  }
}

void VoicePool::StartVoice(int voice, int note, int velocity) {
  m_voices[voice].Start(note, velocity, ReadVoicePoolSettings(m_engine).voice, NextSeed(), m_keys);
  m_sounding |= uint32_t{1} << voice;
}

void VoicePool::ApplyVoiceCount(int count) {
  if (count != m_allocator.VoiceCount()) Carry(m_allocator.SetVoiceCount(count));
}

void VoicePool::FadeAll() {
  for (uint32_t left = m_sounding; left != 0; left &= left - 1) m_voices[std::countr_zero(left)].FadeOut();
}

void VoicePool::FreeEndedReleases() {
  if (m_mode == kVoiceClassic) return;
  for (int v = 0; v < kMaxVoices; ++v) {
    if (m_allocator.Voice(v).phase == VoiceState::kReleasing && m_voices[v].NoteEnded()) {
      m_allocator.ReleaseEnded(v);
    }
  }
}

void VoicePool::Render(float* out1, float* out2, int frames) {
  ApplyVoiceCount(m_engine.GetVoiceCount());
  if (!Sounding()) {
    const PoolLfoSettings lfo = ReadPoolLfoSettings(m_engine);
    for (int done = 0; done < frames; done += PoolLfo::kMostFrames) {
      m_lfo.Run(lfo, std::min(frames - done, PoolLfo::kMostFrames), nullptr);
    }
    return;
  }
  const VoicePoolSettings s = ReadVoicePoolSettings(m_engine);
  const double level = static_cast<double>(m_level) * s.master;
  const bool toGain = s.lfo.destination == kLfoToAmplitude;
  const bool toPitch = s.lfo.destination == kLfoToFrequency;
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, PoolLfo::kMostFrames);
    if (!Sounding()) {
      m_lfo.Run(s.lfo, n, nullptr);
      done += n;
      continue;
    }
    m_lfo.Run(s.lfo, n, m_lfoValues);
    if (toPitch) {
      for (int i = 0; i < n; ++i) m_pitchRatios[i] = LfoPitchRatio(m_lfoValues[i]);
    }
    std::fill_n(m_mix1, n, 0.0f);
    std::fill_n(m_mix2, n, 0.0f);
    for (uint32_t left = m_sounding; left != 0; left &= left - 1) {
      const int v = std::countr_zero(left);
      m_voices[v].Render(s.voice, m_bend, toPitch ? m_pitchRatios : nullptr, m_mix1, m_mix2, n);
      if (m_voices[v].Silent()) m_sounding &= ~(uint32_t{1} << v);
    }
    float* const outs[2] = {out1, out2};
    const float* const mixes[2] = {m_mix1, m_mix2};
    for (int c = 0; c < 2; ++c) {
      float* out = outs[c];
      if (out == nullptr) continue;
      for (int i = 0; i < n; ++i) {
        const double gain = toGain ? level * LfoGainFactor(m_lfoValues[i]) : level;
        const float sum = static_cast<float>(out[done + i] + mixes[c][i] * gain);
        out[done + i] = std::min(std::max(sum, -1.0f), 1.0f);
      }
    }
    done += n;
  }
  FreeEndedReleases();
}
