#include "app/keyboard_notes.h"

#include "platform/jack/jack_client.h"

void KeyboardNotes::Play(int note, int velocity) {
  if (note < 0 || note > 127 || velocity < 0 || velocity > 127) return;
  m_queue.Push({static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)});
  // Without a client the rules are this thread's; with one, its next cycle takes the note.
  ProgramJackClient().RunUnlessOpen(&KeyboardNotes::RunQueuedOn, this);
}

void KeyboardNotes::RunQueued() {
  Note note;
  while (m_queue.Pop(&note)) {
    if (note.velocity != 0) {
      m_rules.PlayKey(note.note, note.velocity);
    } else {
      m_rules.ReleaseKey(note.note);
    }
  }
}

void KeyboardNotes::PlayThrough(void* context, int note, int velocity) {
  static_cast<KeyboardNotes*>(context)->Play(note, velocity);
}

void KeyboardNotes::RunQueuedOn(void* context) { static_cast<KeyboardNotes*>(context)->RunQueued(); }
