#include "engine/note_queue.h"

static_assert((NoteQueue::kCapacity & (NoteQueue::kCapacity - 1)) == 0, "the capacity wraps as a mask");

void NoteEvent::ApplyTo(NoteSink& sink) const {
  switch (kind) {
    case kNoteOn:
      sink.NoteOn(note, velocity);
      break;
    case kNoteOff:
      sink.NoteOff(note);
      break;
    case kBend:
      sink.Bend(value);
      break;
    case kLevel:
      sink.Level(static_cast<float>(value));
      break;
    case kPedalDown:
      sink.PedalDown();
      break;
    case kPedalUp:
      sink.PedalUp();
      break;
    case kAllNotesOff:
      sink.AllNotesOff();
      break;
    case kAllSoundOff:
      sink.AllSoundOff();
      break;
    case kReset:
      sink.Reset();
      break;
  }
}

bool NoteQueue::Push(const NoteEvent& event) {
  const uint32_t head = m_head.load(std::memory_order_acquire);
  const uint32_t free = kCapacity - (head - m_tail.load(std::memory_order_acquire));
  if (free == 0 || (free < kEndingReserve && !event.EndsSound())) return false;
  m_events[head & (kCapacity - 1)] = event;
  m_head.store(head + 1, std::memory_order_release);
  return true;
}

bool NoteQueue::Peek(NoteEvent* event) const {
  const uint32_t tail = m_tail.load(std::memory_order_acquire);
  if (m_head.load(std::memory_order_acquire) == tail) return false;
  *event = m_events[tail & (kCapacity - 1)];
  return true;
}

bool NoteQueue::Pop(NoteEvent* event) {
  if (!Peek(event)) return false;
  m_tail.store(m_tail.load(std::memory_order_acquire) + 1, std::memory_order_release);
  return true;
}
