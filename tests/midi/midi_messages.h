#pragma once
// MIDI messages as the note rules' tests write them, status byte first.
#include <initializer_list>
#include <vector>

#include "midi/note_rules.h"

namespace midi_messages {

using Message = std::vector<unsigned char>;

inline Message On(int note, int velocity, int channel = 0) {
  return {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(note),
          static_cast<unsigned char>(velocity)};
}
inline Message Off(int note, int channel = 0) {
  return {static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(note), 0x40};
}
inline Message Bend(int value, int channel = 0) {
  return {static_cast<unsigned char>(0xE0 | channel), static_cast<unsigned char>(value & 0x7F),
          static_cast<unsigned char>(value >> 7)};
}
inline Message Cc(int controller, int value, int channel = 0) {
  return {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(controller),
          static_cast<unsigned char>(value)};
}

inline void Send(NoteRules& rules, std::initializer_list<Message> messages) {
  for (const Message& m : messages) rules.OnMessage(m.data(), static_cast<int>(m.size()));
}

}  // namespace midi_messages
