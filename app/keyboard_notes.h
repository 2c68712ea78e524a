#pragma once
// The computer keyboard's notes on their way to the note rules, which run on one
// thread at a time: JACK's process thread while a JACK client is open (which takes
// them from a lock-free single-producer queue at the start of each cycle), and
// otherwise the user-interface thread itself.
#include <cstdint>

#include "midi/note_rules.h"
#include "platform/sync/spsc_ring.h"

class KeyboardNotes {
 public:
  explicit KeyboardNotes(NoteRules& rules) : m_rules(rules) {}
  KeyboardNotes(const KeyboardNotes&) = delete;
  KeyboardNotes& operator=(const KeyboardNotes&) = delete;

  // From the user-interface thread only: a note on, or a note off at velocity 0.
  void Play(int note, int velocity);
  // On the thread that runs the rules: every queued note, in order. No lock, no
  // allocation, no system call.
  void RunQueued();

  // For the panel's PlayKeysThrough and JACK's cycle hook: context is this object.
  static void PlayThrough(void* context, int note, int velocity);
  static void RunQueuedOn(void* context);

  NoteRules& Rules() { return m_rules; }

 private:
  struct Note {
    uint8_t note;
    uint8_t velocity;
  };
  // Far more than two hands press between two cycles.
  SpscRing<Note, 256> m_queue;
  NoteRules& m_rules;
};
