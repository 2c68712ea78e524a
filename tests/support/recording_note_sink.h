#pragma once
// A note sink that writes down each call as a line of text, and keeps the keys its
// calls leave down, so that a test can see what reached it and whether a note
// would be stuck.
#include <bitset>
#include <sstream>
#include <string>
#include <vector>

#include "engine/note_sink.h"

class RecordingNoteSink final : public NoteSink {
 public:
  unsigned NoteOn(int note, int velocity) override {
    m_down.set(static_cast<size_t>(note));
    return Write("on " + std::to_string(note) + " " + std::to_string(velocity));
  }
  unsigned NoteOff(int note) override {
    m_down.reset(static_cast<size_t>(note));
    return Write("off " + std::to_string(note));
  }
  unsigned Bend(double semitones) override {
    std::ostringstream text;
    text << "bend " << semitones;
    return Write(text.str());
  }
  unsigned Level(float level) override {
    std::ostringstream text;
    text << "level " << level;
    return Write(text.str());
  }
  unsigned PedalDown() override { return Write("pedal down"); }
  unsigned PedalUp() override { return Write("pedal up"); }
  unsigned AllNotesOff() override {
    m_down.reset();
    return Write("notes off");
  }
  unsigned AllSoundOff() override {
    m_down.reset();
    return Write("sound off");
  }
  unsigned Reset() override {
    m_down.reset();
    return Write("reset");
  }

  const std::vector<std::string>& Calls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); }
  // The keys a note on left down that no note off, all notes off, all sound off or reset ended.
  size_t KeysDown() const { return m_down.count(); }
  bool IsDown(int note) const { return m_down.test(static_cast<size_t>(note)); }

 private:
  unsigned Write(std::string call) {
    m_calls.push_back(std::move(call));
    return 0;
  }

  std::vector<std::string> m_calls;
  std::bitset<128> m_down;
};
