#pragma once
// The note rules' calls to two sinks, the first first: the classic voice's and the
// voice pool's. Each keeps the held keys of its own kind, so that whichever voice
// mode plays, and a change of mode, finds the keys as they are. The change bits
// are both sinks' together.
#include "engine/note_sink.h"

class SplitNoteSink final : public NoteSink {
 public:
  SplitNoteSink(NoteSink& first, NoteSink& second) : m_first(first), m_second(second) {}
  SplitNoteSink(const SplitNoteSink&) = delete;
  SplitNoteSink& operator=(const SplitNoteSink&) = delete;

  unsigned NoteOn(int note, int velocity) override {
    return Both([&](NoteSink& s) { return s.NoteOn(note, velocity); });
  }
  unsigned NoteOff(int note) override {
    return Both([&](NoteSink& s) { return s.NoteOff(note); });
  }
  unsigned Bend(double semitones) override {
    return Both([&](NoteSink& s) { return s.Bend(semitones); });
  }
  // A bend the first sink takes narrower than the second.
  unsigned Bend(double firstSemitones, double secondSemitones) {
    const unsigned first = m_first.Bend(firstSemitones);
    return first | m_second.Bend(secondSemitones);
  }
  unsigned Level(float level) override {
    return Both([&](NoteSink& s) { return s.Level(level); });
  }
  unsigned PedalDown() override {
    return Both([](NoteSink& s) { return s.PedalDown(); });
  }
  unsigned PedalUp() override {
    return Both([](NoteSink& s) { return s.PedalUp(); });
  }
  unsigned AllNotesOff() override {
    return Both([](NoteSink& s) { return s.AllNotesOff(); });
  }
  unsigned AllSoundOff() override {
    return Both([](NoteSink& s) { return s.AllSoundOff(); });
  }
  unsigned Reset() override {
    return Both([](NoteSink& s) { return s.Reset(); });
  }

 private:
  template <class Call>
  unsigned Both(Call call) {
    const unsigned first = call(m_first);
    return first | call(m_second);
  }

  NoteSink& m_first;
  NoteSink& m_second;
};
