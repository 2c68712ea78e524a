#pragma once
// One voice of the pool: two oscillators at the note's exact pitch (oscillator 2
// offset by its tune in cents), through the amplitude envelope and the velocity
// gain, panned with classic's law and added into two mix buffers. It knows
// nothing of the allocator, the LFO's state, CC 7 or the master: the pool scales
// the sum of all voices by their shared gain and passes the LFO's pitch ratio.
//
// A note the voice stops hearing (a new Start while it sounds, or FadeOut) goes
// on as a tail that fades out in a straight line over the envelope's shortest
// time (64 frames at 48 kHz, 1.3 ms): as long as the shortest attack, so a
// retrigger's crossfade never sums above full level. A voice keeps up to two
// tails; a third takes the place of the quieter one.
//
// Levels and pans glide to new settings over the same time, one step a frame.
// Every value that moves, moves per sample, so splitting a render at any frames
// gives the same samples. Nothing here allocates, locks or calls the system.
#include <cstdint>
#include <limits>

#include "engine/envelope.h"
#include "engine/poly_oscillator.h"
#include "engine/scale_tuning.h"

// What every voice reads, taken from the engine's atomics once per render call by the pool.
struct PolyVoiceSettings {
  int waveform[2];  // OscWaveform codes; an unknown code is silent
  float level[2];
  float pan[2];  // as classic: -1 channel 1 only .. +1 channel 2 only
  float pulseWidth[2];
  float pwmRate[2];
  float pwmDepth[2];
  bool bandLimit[2];  // osc1.band-limit, osc2.band-limit at on
  double osc2TuneCents;
  double referenceHz;  // tuning.reference (A4)
  double sampleRate;
  EnvelopeShape amp;      // amp.attack, amp.decay, amp.sustain, amp.release
  double velocityAmount;  // amp.velocity: gain = 1 - a + a x velocity / 127
};

class PolyVoice {
 public:
  // A single note, both oscillators sawtooth at level 1, pans centred and full
  // velocity peaks at twice this (-12 dBFS) before the pool's shared gain.
  static constexpr double kHeadroom = 0.125;

  // The note begins at phase 0 on the next frame rendered, the envelope attacking
  // from 0; a note still sounding first moves to a tail. The noise streams and the
  // pulse-width modulators start from seed and phase 0, so a render is reproducible.
  // `keys` (null: equal temperament) gives the note's pitch, which it keeps
  // whatever table comes after.
  void Start(int note, int velocity, const PolyVoiceSettings& settings, uint32_t seed,
             const tuning::KeyTable* keys = nullptr);
  // Legato: the sounding note moves to this note's pitch; phases and envelope go on.
  void MoveTo(int note, const tuning::KeyTable* keys = nullptr);
  // The note's release begins (from the level the envelope stands at).
  void Release();
  // Everything this voice sounds fades out over 64 frames at 48 kHz (scaled with the rate).
  void FadeOut();

  // The note's envelope has ended or it faded out; a tail may still ring.
  bool NoteEnded() const { return !m_note.active; }
  // Nothing left to render. Such a voice costs nothing.
  bool Silent() const { return !m_note.active && !m_tails[0].active && !m_tails[1].active; }

  // Adds frames of this voice into mix1/mix2. bendSemitones is constant for the
  // call; lfoPitchRatio, when not null, holds one frequency ratio per frame.
  void Render(const PolyVoiceSettings& settings, double bendSemitones, const double* lfoPitchRatio,
              float* mix1, float* mix2, int frames);

 private:
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

  // A note, or one fading in a tail.
  struct Sound {
    PolyOscillatorState osc[2];
    CEnvelope envelope;
    int note = 0;
    bool keyed = false;  // pitched by `key`, else equal temperament
    tuning::KeyTuning key{};
    double gain = 0.0;      // velocity gain x headroom
    double fade = 1.0;      // the tail's level, falling to 0
    double fadeStep = 0.0;  // 0 while it is the voice's note
    bool active = false;
    bool heard = false;  // has rendered a frame since its Start
    // The last shape and rate handed to the envelope; none yet.
    EnvelopeShape shape{kNone, kNone, kNone, kNone};
    double sampleRate = kNone;
  };

  // Weights of oscillator 1 and 2 on channel 1 and 2: level x pan gain.
  struct Weights {
    double w[2][2];
    bool operator==(const Weights&) const = default;
  };

  static Weights WeightsOf(const PolyVoiceSettings& settings);
  static void Tune(Sound& sound, int note, const tuning::KeyTable* keys);
  static tuning::Pitch PitchOf(const Sound& sound, double bendSemitones, double tuneSemitones,
                               const PolyVoiceSettings& settings);
  void Retire();
  void RenderRun(Sound& sound, const PolyOscillatorPlan* plans, const double* lfoPitchRatio,
                 const Weights* glide, float* mix1, float* mix2, int frames);
  void Glide(Weights* glide, int frames);

  Sound m_note;
  Sound m_tails[2];
  double m_sampleRate = 48000.0;
  Weights m_weights{};        // where the glide stands
  Weights m_targetWeights{};  // what this call's settings ask for
};
