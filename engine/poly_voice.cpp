// One voice of the pool; see poly_voice.h.

#include "engine/poly_voice.h"

#include <algorithm>
#include <cmath>

#include "engine/voice_frame.h"

namespace {

// How far oscillator 2's noise runs ahead of oscillator 1's in the same stream: an
// odd distance, since at a power of two the drawn bits would repeat, and hours apart.
constexpr uint32_t kSecondStreamOffset = 0x9e3779b9u;

bool IsRate(double sampleRate) { return std::isfinite(sampleRate) && sampleRate > 0.0; }

// What the shortest ramp moves a value by each frame: the whole way in 64 frames at 48 kHz.
double RampStep(double sampleRate) { return 1.0 / (CEnvelope::kShortestSeconds * sampleRate); }

bool SameShape(const EnvelopeShape& a, const EnvelopeShape& b) {
  return a.attackSeconds == b.attackSeconds && a.decaySeconds == b.decaySeconds &&
         a.sustainLevel == b.sustainLevel && a.releaseSeconds == b.releaseSeconds;
}

// Hands the envelope a shape or rate that changed since the last call.
void KeepShape(CEnvelope& envelope, EnvelopeShape& shape, double& sampleRate, const PolyVoiceSettings& s) {
  if (sampleRate != s.sampleRate) {
    envelope.SetSampleRate(s.sampleRate);
    sampleRate = s.sampleRate;
  }
  if (!SameShape(shape, s.amp)) {
    envelope.SetShape(s.amp);
    shape = s.amp;
  }
}

}  // namespace

PolyVoice::Weights PolyVoice::WeightsOf(const PolyVoiceSettings& settings) {
  Weights weights{};
  for (int i = 0; i < 2; ++i) {
    const engine_detail::ChannelGains gains = engine_detail::GainsFromPan(settings.pan[i]);
    weights.w[i][0] = static_cast<double>(settings.level[i]) * gains.channel1;
    weights.w[i][1] = static_cast<double>(settings.level[i]) * gains.channel2;
  }
  return weights;
}

void PolyVoice::Tune(Sound& sound, int note, const tuning::KeyTable* keys) {
  sound.note = note;
  sound.keyed = keys != nullptr;
  if (keys != nullptr) sound.key = tuning::KeyOf(*keys, note);
}

// Equal temperament as it always was, to the bit; a table's key with oscillator 2's tune as a bend.
tuning::Pitch PolyVoice::PitchOf(const Sound& sound, double bendSemitones, double tuneSemitones,
                                 const PolyVoiceSettings& s) {
  if (!sound.keyed)
    return tuning::NotePitch(sound.note + tuneSemitones, bendSemitones, s.referenceHz, s.sampleRate);
  return tuning::KeyPitch(sound.key, bendSemitones + tuneSemitones, s.referenceHz, s.sampleRate);
}

void PolyVoice::Start(int note, int velocity, const PolyVoiceSettings& settings, uint32_t seed,
                      const tuning::KeyTable* keys) {
  const bool wasSilent = Silent();
  Retire();
  if (IsRate(settings.sampleRate)) m_sampleRate = settings.sampleRate;
  m_targetWeights = WeightsOf(settings);
  // Nothing rings to glide from.
  if (wasSilent) m_weights = m_targetWeights;

  m_note = Sound{};
  m_note.osc[0] = StartOscillator(seed);
  m_note.osc[1] = StartOscillator(RandomStream::StateAfter(seed, kSecondStreamOffset));
  KeepShape(m_note.envelope, m_note.shape, m_note.sampleRate, settings);
  m_note.envelope.NoteOn();
  Tune(m_note, note, keys);
  const double a = settings.velocityAmount;
  m_note.gain = kHeadroom * (1.0 - a + a * std::clamp(velocity, 0, 127) / 127.0);
  m_note.active = true;
}

void PolyVoice::MoveTo(int note, const tuning::KeyTable* keys) { Tune(m_note, note, keys); }

void PolyVoice::Release() { m_note.envelope.NoteOff(); }

void PolyVoice::FadeOut() { Retire(); }

// The note goes on in a tail. One never heard needs none; with both tails
// ringing, the quieter gives way.
void PolyVoice::Retire() {
  if (!m_note.active) return;
  m_note.active = false;
  if (!m_note.heard) return;
  const auto loudness = [](const Sound& s) { return s.active ? s.fade * s.envelope.Level() : -1.0; };
  Sound& tail = loudness(m_tails[0]) <= loudness(m_tails[1]) ? m_tails[0] : m_tails[1];
  tail = m_note;
  tail.active = true;
  tail.fade = 1.0;
  tail.fadeStep = RampStep(m_sampleRate);
}

void PolyVoice::Render(const PolyVoiceSettings& settings, double bendSemitones, const double* lfoPitchRatio,
                       float* mix1, float* mix2, int frames) {
  if (Silent() || frames < 1) return;
  if (IsRate(settings.sampleRate)) m_sampleRate = settings.sampleRate;
  m_targetWeights = WeightsOf(settings);

  Sound* sounds[3];
  PolyOscillatorPlan plans[3][2];
  int count = 0;
  for (Sound* sound : {&m_note, &m_tails[0], &m_tails[1]}) {
    if (!sound->active) continue;
    KeepShape(sound->envelope, sound->shape, sound->sampleRate, settings);
    for (int i = 0; i < 2; ++i) {
      const double tune = i == 1 ? settings.osc2TuneCents / 100.0 : 0.0;
      plans[count][i] = PlanOscillator(settings.waveform[i], PitchOf(*sound, bendSemitones, tune, settings),
                                       settings.sampleRate, settings.pulseWidth[i], settings.pwmRate[i],
                                       settings.pwmDepth[i]);
      plans[count][i].bandLimited = settings.bandLimit[i];
    }
    sounds[count++] = sound;
  }

  for (int start = 0; start < frames; start += kPolyRunLength) {
    const int run = std::min(kPolyRunLength, frames - start);
    Weights glide[kPolyRunLength];
    const bool gliding = !(m_weights == m_targetWeights);
    if (gliding) Glide(glide, run);
    const double* lfo = lfoPitchRatio == nullptr ? nullptr : lfoPitchRatio + start;
    for (int k = 0; k < count; ++k) {
      RenderRun(*sounds[k], plans[k], lfo, gliding ? glide : nullptr, mix1 + start, mix2 + start, run);
    }
  }

  for (int k = 0; k < count; ++k) {
    Sound& sound = *sounds[k];
    sound.heard = true;
    if (sound.envelope.Ended() || (sound.fadeStep > 0.0 && sound.fade <= 0.0)) sound.active = false;
  }
}

// The weights frame by frame, each a ramp step at most towards its target.
void PolyVoice::Glide(Weights* glide, int frames) {
  const double step = RampStep(m_sampleRate);
  for (int j = 0; j < frames; ++j) {
    for (int i = 0; i < 2; ++i) {
      for (int c = 0; c < 2; ++c) {
        double& w = m_weights.w[i][c];
        const double target = m_targetWeights.w[i][c];
        const double distance = target - w;
        w = std::fabs(distance) <= step ? target : w + (distance > 0.0 ? step : -step);
      }
    }
    glide[j] = m_weights;
  }
}

void PolyVoice::RenderRun(Sound& sound, const PolyOscillatorPlan* plans, const double* lfoPitchRatio,
                          const Weights* glide, float* mix1, float* mix2, int frames) {
  double level[kPolyRunLength];
  sound.envelope.Render(level, frames);
  if (sound.fadeStep > 0.0) {
    for (int j = 0; j < frames; ++j) {
      sound.fade = std::max(sound.fade - sound.fadeStep, 0.0);
      level[j] *= sound.fade;
    }
  }
  double osc1[kPolyRunLength];
  double osc2[kPolyRunLength];
  RenderOscillator(sound.osc[0], plans[0], lfoPitchRatio, osc1, frames);
  RenderOscillator(sound.osc[1], plans[1], lfoPitchRatio, osc2, frames);

  const auto mix = [&](auto weightsAt) {
    for (int j = 0; j < frames; ++j) {
      const Weights& w = weightsAt(j);
      const double g = level[j] * sound.gain;
      mix1[j] += static_cast<float>(g * (w.w[0][0] * osc1[j] + w.w[1][0] * osc2[j]));
      mix2[j] += static_cast<float>(g * (w.w[0][1] * osc1[j] + w.w[1][1] * osc2[j]));
    }
  };
  // Settled weights stay in registers.
  if (glide == nullptr) {
    mix([w = m_weights](int) -> const Weights& { return w; });
  } else {
    mix([glide](int j) -> const Weights& { return glide[j]; });
  }
}
