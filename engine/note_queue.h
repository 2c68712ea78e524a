#pragma once
// A single-producer, single-consumer ring of note events, for voices that render
// on another thread than the note rules run on. It never blocks or allocates, so
// either end may be a real-time thread, and it keeps room for the events that end
// sound: below kEndingReserve free slots an event that starts or changes sound is
// refused, while one that ends sound is taken as long as any slot is free. The
// producer's bookkeeping (engine/queued_note_sink.h) bounds how many ending events
// can follow, so that they always fit. The indices are 32-bit atomics with
// acquire/release ordering, on its own end too, so that a thread may take an end
// over from one that has stopped (Start empties the ring while no renderer runs).
#include <atomic>
#include <cstdint>

#include "engine/note_sink.h"

struct NoteEvent {
  enum Kind : uint8_t {
    kNoteOn,
    kNoteOff,
    kBend,
    kLevel,
    kPedalDown,
    kPedalUp,
    kAllNotesOff,
    kAllSoundOff,
    kReset,
  };
  Kind kind;
  uint8_t note;
  uint8_t velocity;
  uint32_t run;  // the renderer's run it was queued for
  double value;  // the bend's semitones, or the level

  bool EndsSound() const { return kind == kNoteOff || kind >= kPedalUp; }
  // Makes the sink call the event stands for.
  void ApplyTo(NoteSink& sink) const;
};

class NoteQueue {
 public:
  static constexpr uint32_t kCapacity = 1024;
  static constexpr uint32_t kEndingReserve = 160;

  // Producer: false, having queued nothing, when the event does not fit.
  bool Push(const NoteEvent& event);
  // Consumer: the oldest event, left in place or taken; false when empty.
  bool Peek(NoteEvent* event) const;
  bool Pop(NoteEvent* event);

 private:
  NoteEvent m_events[kCapacity] = {};
  std::atomic<uint32_t> m_head{0};  // next slot to write
  std::atomic<uint32_t> m_tail{0};  // next slot to read
};
