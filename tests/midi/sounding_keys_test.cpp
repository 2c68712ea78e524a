// The keys the rules publish as sounding: held by MIDI or the computer keyboard, or
// let go while the pedal is down, until the pedal comes up or every sound ends.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "tests/midi/midi_messages.h"

namespace {

using namespace midi_messages;

std::set<int> Notes(const KeySet& keys) {
  std::set<int> notes;
  for (int note = 0; note < 128; ++note) {
    if (keys.Has(note)) notes.insert(note);
  }
  return notes;
}

struct SoundingCase {
  const char* name;
  std::function<void(NoteRules&)> play;
  std::set<int> sounding;
};

TEST(SoundingKeys, FollowTheHeldKeysThePedalAndTheEndsOfSound) {
  const SoundingCase kCases[] = {
      {"MIDI notes, both words",
       [](NoteRules& r) {
         Send(r, {On(0, 100), On(63, 100), On(64, 90), On(127, 1)});
       },
       {0, 63, 64, 127}},
      {"a note off ends its key",
       [](NoteRules& r) {
         Send(r, {On(60, 100), On(64, 100), Off(60)});
       },
       {64}},
      {"velocity 0 is a note off",
       [](NoteRules& r) {
         Send(r, {On(60, 100), On(60, 0)});
       },
       {}},
      {"the keyboard's keys and MIDI's are one set",
       [](NoteRules& r) {
         r.PlayKey(72, 100);
         Send(r, {On(72, 100), On(48, 100)});
         r.ReleaseKey(48);
       },
       {72}},
      {"let go with the pedal down, it sounds on",
       [](NoteRules& r) {
         Send(r, {Cc(64, 127), On(60, 100), Off(60), On(62, 100)});
       },
       {60, 62}},
      {"the pedal up ends the sustained keys, not the held ones",
       [](NoteRules& r) {
         Send(r, {Cc(64, 127), On(60, 100), Off(60), On(62, 100), Cc(64, 0)});
       },
       {62}},
      {"struck again while sustained, held after the pedal comes up",
       [](NoteRules& r) {
         Send(r, {Cc(64, 127), On(60, 100), Off(60), On(60, 100), Cc(64, 0)});
       },
       {60}},
      {"all notes off with the pedal down: the keys sound on",
       [](NoteRules& r) {
         Send(r, {Cc(64, 127), On(60, 100), On(67, 100), Cc(123, 0)});
       },
       {60, 67}},
      {"all notes off, pedal up",
       [](NoteRules& r) {
         Send(r, {On(60, 100), Cc(123, 0)});
       },
       {}},
      {"all sound off ends the sustained keys too",
       [](NoteRules& r) {
         Send(r, {Cc(64, 127), On(60, 100), Off(60), On(62, 100), Cc(120, 0)});
       },
       {}},
      {"reset all controllers",
       [](NoteRules& r) {
         Send(r, {Cc(64, 127), On(60, 100), Off(60), On(62, 100), Cc(121, 0)});
       },
       {}},
      {"system reset",
       [](NoteRules& r) {
         Send(r, {Cc(64, 127), On(60, 100), Off(60), On(62, 100), {0xFF}});
       },
       {}},
      {"panic",
       [](NoteRules& r) {
         Send(r, {Cc(64, 127), On(60, 100), Off(60), On(62, 100)});
         r.Panic();
       },
       {}},
      {"a channel not heard lights nothing",
       [](NoteRules& r) {
         r.SetChannel(2);
         Send(r, {On(60, 100, 0), On(61, 100, 1)});
       },
       {61}},
      {"a change of channel ends the held keys",
       [](NoteRules& r) {
         Send(r, {On(60, 100)});
         r.SetChannel(3);
       },
       {}},
  };
  for (const SoundingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CSynthEngine engine;
    NoteRules rules(engine);
    c.play(rules);
    EXPECT_EQ(Notes(rules.Sounding()), c.sounding);
  }
}

// The rules on a thread of their own, as JACK's; another thread reads what they
// publish while they play (ThreadSanitizer's concern), and sees the last of it.
TEST(SoundingKeys, AreReadFromAnotherThreadWhileTheRulesPlay) {
  CSynthEngine engine;
  NoteRules rules(engine);
  std::atomic<bool> done{false};
  std::thread player([&] {
    for (int round = 0; round < 2000; ++round) {
      const int note = round % 128;
      Send(rules, {On(note, 100), Cc(64, round % 2 == 0 ? 127 : 0), Off(note)});
    }
    Send(rules, {Cc(64, 0), On(5, 100), On(100, 100)});
    done.store(true, std::memory_order_release);
  });
  while (!done.load(std::memory_order_acquire)) (void)rules.Sounding();
  player.join();
  EXPECT_EQ(Notes(rules.Sounding()), (std::set<int>{5, 100}));
}

}  // namespace
