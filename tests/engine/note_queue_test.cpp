// The note queue's ring: its room, the reserve it keeps for the events that end
// sound, and its order.
#include <gtest/gtest.h>

#include "engine/note_queue.h"

namespace {

NoteEvent Of(NoteEvent::Kind kind, int note = 0) { return {kind, static_cast<uint8_t>(note), 100, 1, 0.0}; }

TEST(NoteQueue, HoldsAThousandEventsAndKeepsTheLastSlotsForEndingSound) {
  NoteQueue queue;
  // Counts accepted pushes over both fill loops and is never reset, so each event's note is its
  // position modulo 128 and the pop loop can check order.
  uint32_t queued = 0;
  while (queue.Push(Of(NoteEvent::kNoteOn, static_cast<int>(queued % 128)))) ++queued;
  EXPECT_EQ(queued, NoteQueue::kCapacity - NoteQueue::kEndingReserve + 1)
      << "note ons stop short of the reserve";
  // A refused push must leave nothing behind, or the positions checked below would shift.
  for (NoteEvent::Kind kind : {NoteEvent::kBend, NoteEvent::kLevel, NoteEvent::kPedalDown}) {
    EXPECT_FALSE(queue.Push(Of(kind))) << "only ending events go into the reserve, not kind " << int{kind};
  }
  // With a reserve of 160, the note ons leave 159 free slots, which these five kinds fill in
  // rotation.
  const NoteEvent::Kind kEnding[] = {NoteEvent::kNoteOff, NoteEvent::kPedalUp, NoteEvent::kAllNotesOff,
                                     NoteEvent::kAllSoundOff, NoteEvent::kReset};
  while (queue.Push(Of(kEnding[queued % 5], static_cast<int>(queued % 128)))) ++queued;
  EXPECT_EQ(queued, NoteQueue::kCapacity);
  EXPECT_GE(NoteQueue::kCapacity, 1024u);
  EXPECT_EQ(NoteQueue::kEndingReserve, 160u);

  NoteEvent event;
  for (uint32_t i = 0; i < queued; ++i) {
    ASSERT_TRUE(queue.Pop(&event));
    EXPECT_EQ(event.note, i % 128) << i;
    // The first ending event sits at the index equal to the number of note ons accepted.
    EXPECT_EQ(event.EndsSound(), i >= NoteQueue::kCapacity - NoteQueue::kEndingReserve + 1) << i;
  }
  EXPECT_FALSE(queue.Pop(&event));
  // Room depends on what is queued now, not on how many events have ever passed through.
  EXPECT_TRUE(queue.Push(Of(NoteEvent::kNoteOn))) << "an emptied ring takes note ons again";
}

}  // namespace
