#pragma once
// The voices of the poly, mono and legato modes, as the note sink that plays them:
// the allocator (engine/voice_allocator.h) decides which voice each event goes to
// and the pool carries its decisions out on its PolyVoices. Rendering sums the
// sounding voices, applies the gain they share (the CC 7 level x the master x the
// LFO's amplitude factor, per frame) and clamps once; a voice that has ended costs
// nothing, and with none sounding no oscillator runs, though the LFO steps on.
//
// The pool hears every note event in every mode, so that a change of mode finds the
// held keys and the pedal as they are: in classic it only keeps them. A change of
// mode fades every sounding voice over 64 frames and sounds the held keys in the
// new mode (poly all of them, mono and legato the latest struck).
//
// With a table of the keys set, each note started takes its pitch from it and keeps
// that pitch; a key the table leaves unmapped takes no voice, so that it never
// steals a sounding note nor takes over mono's. Without one, equal temperament.
//
// Everything here but SetKeyTable runs on the thread that renders the engine: the note events come
// straight from the rules where they share that thread, otherwise through the
// engine's QueuedNoteSink. No lock, no allocation, no system call.
#include <cstdint>

#include "engine/latest_value.h"
#include "engine/note_sink.h"
#include "engine/poly_voice.h"
#include "engine/pool_lfo.h"
#include "engine/voice_allocator.h"
#include "engine/waveform_codes.h"

class CSynthEngine;

// What the pool reads of the engine's settings, at once.
struct VoicePoolSettings {
  PolyVoiceSettings voice;
  PoolLfoSettings lfo;
  int voiceCount;
  float master;
};

VoicePoolSettings ReadVoicePoolSettings(const CSynthEngine& engine);
PoolLfoSettings ReadPoolLfoSettings(const CSynthEngine& engine);

class VoicePool final : public NoteSink {
 public:
  explicit VoicePool(const CSynthEngine& engine) : m_engine(engine) {}
  VoicePool(const VoicePool&) = delete;
  VoicePool& operator=(const VoicePool&) = delete;

  // The voices change no panel-visible value: each returns 0.
  unsigned NoteOn(int note, int velocity) override;
  unsigned NoteOff(int note) override;
  unsigned Bend(double semitones) override;
  unsigned Level(float level) override;
  unsigned PedalDown() override;
  unsigned PedalUp() override;
  unsigned AllNotesOff() override;
  // Every voice fades over 64 frames.
  unsigned AllSoundOff() override;
  unsigned Reset() override;

  // Off the sound threads, one thread at a time: the tuning of the notes started after
  // the next TakeTuning; null for equal temperament.
  void SetKeyTable(const tuning::KeyTable* keys);
  // At a block's start, before its note events.
  void TakeTuning();

  // The LFO's draws and each voice start's seed follow from it.
  void Seed(uint32_t seed);

  // The VoiceModeCode it plays; classic (the start) sounds no voice of its own.
  int Mode() const { return m_mode; }
  void ChangeMode(int mode);
  bool KeyHeld() const { return m_allocator.HeldKeyCount() > 0; }
  // Whether any voice has something left to render.
  bool Sounding() const { return m_sounding != 0; }

  // Adds `frames` frames of the sounding voices into out1 and out2 (either may be
  // null), scaled by the shared gain, clamping the sums to -1..1. A voice count
  // changed since the last call is applied first.
  void Render(float* out1, float* out2, int frames);

 private:
  struct Tuning {
    bool keyed;  // else equal temperament
    tuning::KeyTable keys;
  };

  void Carry(const VoiceDecisions& decisions);
  void StartVoice(int voice, int note, int velocity);
  // A changed voice count holds from the next render or note on, whichever comes first.
  void ApplyVoiceCount(int count);
  void FadeAll();
  // Tells the allocator of every release that has ended, before it decides again.
  void FreeEndedReleases();
  uint32_t NextSeed();

  const CSynthEngine& m_engine;
  int m_mode = kVoiceClassic;
  VoiceAllocator m_allocator{VoiceMode::kPoly};
  PolyVoice m_voices[kMaxVoices];
  uint32_t m_sounding = 0;  // bit v: voice v has something left to render
  double m_bend = 0.0;
  float m_level = 1.0f;
  PoolLfo m_lfo;
  uint32_t m_seed = 1;
  uint32_t m_starts = 0;
  LatestValue<Tuning> m_tuning;
  const tuning::KeyTable* m_keys = nullptr;  // in m_tuning's slot the last Take gave

  float m_mix1[PoolLfo::kMostFrames];
  float m_mix2[PoolLfo::kMostFrames];
  float m_lfoValues[PoolLfo::kMostFrames];
  double m_pitchRatios[PoolLfo::kMostFrames];
};
