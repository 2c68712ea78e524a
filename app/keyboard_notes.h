#pragma once
// The computer keyboard's notes, and the MIDI menu's channel, bend range and Panic,
// on their way to the note rules, which run on one thread at a time: JACK's process
// thread while a JACK client is open (which takes them from a lock-free
// single-producer queue at the start of each cycle), and otherwise the
// user-interface thread itself.
#include <cstdint>

#include "midi/note_rules.h"
#include "platform/sync/spsc_ring.h"

class KeyboardNotes {
 public:
  explicit KeyboardNotes(NoteRules& rules) : m_rules(rules) {}
  KeyboardNotes(const KeyboardNotes&) = delete;
  KeyboardNotes& operator=(const KeyboardNotes&) = delete;

  // From the user-interface thread only, each in order with the others: a note on,
  // or a note off at velocity 0; the channel heard; the bend range; NoteRules::Panic.
  void Play(int note, int velocity);
  void SetChannel(int channel);
  void SetBendRange(int semitones);
  void Panic();
  // On the thread that runs the rules: everything queued, in order. No lock, no
  // allocation, no system call.
  void RunQueued();

  // For the panel's PlayKeysThrough and JACK's cycle hook: context is this object.
  static void PlayThrough(void* context, int note, int velocity);
  static void RunQueuedOn(void* context);

  NoteRules& Rules() { return m_rules; }

 private:
  enum class Kind : uint8_t { kNote, kChannel, kBendRange, kPanic };
  struct Command {
    Kind kind;
    int value;     // the note, the channel or the semitones, as the rules take them
    int velocity;  // a note's; 0 is its release
  };
  void Send(Command command);

  // Far more than two hands press between two cycles.
  SpscRing<Command, 256> m_queue;
  NoteRules& m_rules;
};
