#include "engine/classic_note_sink.h"

#include "engine/engine_changes.h"

unsigned ClassicNoteSink::NoteOn(int note, int velocity) {
  Forget(note);
  m_held[m_heldCount++] = {static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)};
  return SoundTop();
}

unsigned ClassicNoteSink::NoteOff(int note) {
  const int index = Forget(note);
  if (index < 0 || index < m_heldCount) return 0;  // not held, or not the one sounding
  if (m_heldCount > 0) return SoundTop();          // legato back, at the note's own velocity
  m_engine.NoteOff();
  return kEngineChangedVolume;
}

unsigned ClassicNoteSink::Bend(double semitones) {
  m_semitones = semitones;
  return m_heldCount > 0 ? ApplyBend() : 0;
}

unsigned ClassicNoteSink::Level(float level) {
  m_level = level;
  return m_heldCount > 0 ? ApplyLevel() : 0;
}

unsigned ClassicNoteSink::Reset() {
  m_semitones = 0.0;
  m_level = 1.0f;
  return Silence();
}

unsigned ClassicNoteSink::Silence() {
  m_heldCount = 0;
  m_engine.NoteOff();
  return kEngineChangedVolume;
}

int ClassicNoteSink::Forget(int note) {
  for (int i = 0; i < m_heldCount; ++i) {
    if (m_held[i].note != note) continue;
    for (int j = i + 1; j < m_heldCount; ++j) m_held[j - 1] = m_held[j];
    --m_heldCount;
    return i;
  }
  return -1;
}

unsigned ClassicNoteSink::SoundTop() {
  const HeldNote& top = m_held[m_heldCount - 1];
  m_engine.NoteOn(top.note, top.velocity);
  unsigned changes = kEngineChangedPitch | kEngineChangedVolume;
  // While bend and level are at rest, the note's bits are a plain NoteOn's.
  if (m_semitones != 0.0) changes |= ApplyBend();
  if (m_level < 1.0f) changes |= ApplyLevel();
  return changes;
}

unsigned ClassicNoteSink::ApplyBend() {
  const HeldNote& top = m_held[m_heldCount - 1];
  const int hz = CSynthEngine::NoteFrequency(top.note + m_semitones);
  // SetFrequency floors at 10 Hz; a bend at rest must restore the note's own pitch,
  // which for the lowest notes only NoteOn can set.
  if (m_semitones == 0.0 && hz < kLowestFrequency) return SoundTop();
  m_engine.SetFrequency(hz);
  return kEngineChangedPitch;
}

unsigned ClassicNoteSink::ApplyLevel() {
  const HeldNote& top = m_held[m_heldCount - 1];
  m_engine.SetVolume(static_cast<float>(top.velocity / 127.0 * m_level));
  return kEngineChangedVolume;
}
