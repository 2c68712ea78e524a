#pragma once
// The classic voice's side of the note rules: monophonic, last-note priority, and
// legato back to the most recent held key at its own velocity when the sounding
// one is released. Applies each call to the engine at once, on the rules' thread.
// The classic voice has no pedal.
#include <cstdint>

#include "engine/note_sink.h"
#include "engine/synth_engine.h"

class ClassicNoteSink final : public NoteSink {
 public:
  // The classic voice's widest bend each way, in semitones, so that it sounds as it
  // always has: a wider range acts on it as this one.
  static constexpr int kMaxBendRange = 24;

  explicit ClassicNoteSink(CSynthEngine& engine) : m_engine(engine) {}
  ClassicNoteSink(const ClassicNoteSink&) = delete;
  ClassicNoteSink& operator=(const ClassicNoteSink&) = delete;

  unsigned NoteOn(int note, int velocity) override;
  unsigned NoteOff(int note) override;
  unsigned Bend(double semitones) override;
  unsigned Level(float level) override;
  unsigned PedalDown() override { return 0; }
  unsigned PedalUp() override { return 0; }
  unsigned AllNotesOff() override { return Silence(); }
  unsigned AllSoundOff() override { return Silence(); }
  unsigned Reset() override;

 private:
  struct HeldNote {
    uint8_t note;
    uint8_t velocity;
  };

  // Plays the most recent held note: NoteOn, then its bend and its level.
  unsigned SoundTop();
  unsigned ApplyBend();
  unsigned ApplyLevel();
  unsigned Silence();
  // Drops the note from the held stack; its index there, or -1 when it was not held.
  int Forget(int note);

  CSynthEngine& m_engine;
  HeldNote m_held[128] = {};  // oldest first; the last one sounds
  int m_heldCount = 0;
  double m_semitones = 0.0;
  float m_level = 1.0f;
};
