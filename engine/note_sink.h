#pragma once
// What the note rules tell the voices, with note numbers: the rules keep what
// every kind of voice shares (the channel, the held keys of MIDI and the computer
// keyboard, the bend, the level, the pedal) and a sink turns their calls into
// sound. Each call returns the EngineChange bits of the panel-visible values it
// wrote, which the rules publish for the panel.

class NoteSink {
 public:
  virtual ~NoteSink() = default;

  // A key pressed (again, if it is held already), velocity 1..127.
  virtual unsigned NoteOn(int note, int velocity) = 0;
  // A held key released; the rules send none for a key that is not held.
  virtual unsigned NoteOff(int note) = 0;
  // The bend, in semitones either way; 0 is at rest.
  virtual unsigned Bend(double semitones) = 0;
  // The CC 7 level, 0..1, which scales each note's velocity.
  virtual unsigned Level(float level) = 0;
  virtual unsigned PedalDown() = 0;
  virtual unsigned PedalUp() = 0;
  // Every key released (CC 123, a channel change): notes may ring out.
  virtual unsigned AllNotesOff() = 0;
  // Silence at once (CC 120).
  virtual unsigned AllSoundOff() = 0;
  // Silence, the bend at rest, the level back to 1, the pedal up (CC 121, System Reset).
  virtual unsigned Reset() = 0;
};
