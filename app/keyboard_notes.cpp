#include "app/keyboard_notes.h"

#include "platform/jack/jack_client.h"

void KeyboardNotes::Play(int note, int velocity) {
  if (note < 0 || note > 127 || velocity < 0 || velocity > 127) return;
  Send({Kind::kNote, note, velocity});
}

void KeyboardNotes::SetChannel(int channel) { Send({Kind::kChannel, channel, 0}); }

void KeyboardNotes::SetBendRange(int semitones) { Send({Kind::kBendRange, semitones, 0}); }

void KeyboardNotes::Panic() { Send({Kind::kPanic, 0, 0}); }

void KeyboardNotes::Send(Command command) {
  m_queue.Push(command);
  // Without a client the rules are this thread's; with one, its next cycle takes the command.
  ProgramJackClient().RunUnlessOpen(&KeyboardNotes::RunQueuedOn, this);
}

void KeyboardNotes::RunQueued() {
  Command command;
  while (m_queue.Pop(&command)) {
    switch (command.kind) {
      case Kind::kNote:
        if (command.velocity != 0) {
          m_rules.PlayKey(command.value, command.velocity);
        } else {
          m_rules.ReleaseKey(command.value);
        }
        break;
      case Kind::kChannel:
        m_rules.SetChannel(command.value);
        break;
      case Kind::kBendRange:
        m_rules.SetBendRange(command.value);
        break;
      case Kind::kPanic:
        m_rules.Panic();
        break;
    }
  }
}

void KeyboardNotes::PlayThrough(void* context, int note, int velocity) {
  static_cast<KeyboardNotes*>(context)->Play(note, velocity);
}

void KeyboardNotes::RunQueuedOn(void* context) { static_cast<KeyboardNotes*>(context)->RunQueued(); }
