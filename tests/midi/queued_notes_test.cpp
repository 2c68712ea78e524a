// The note rules playing voices that render on another thread, through the queue:
// notes played while no renderer runs are neither stuck nor replayed at Start, a
// ring the renderer has stopped emptying drops no note off, and the rules, the
// transport and the renderer on three threads leave the voices holding exactly
// the keys that are held.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/queued_note_sink.h"
#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "tests/midi/midi_messages.h"
#include "tests/support/recording_note_sink.h"

namespace {

using namespace midi_messages;
using Calls = std::vector<std::string>;

struct Program {
  CSynthEngine engine;
  QueuedNoteSink queued;
  NoteRules rules{engine, queued};
  RecordingNoteSink voices;

  void Send(std::initializer_list<midi_messages::Message> messages) { midi_messages::Send(rules, messages); }
  Calls Render() {
    voices.ClearCalls();
    queued.DeliverTo(voices);
    return voices.Calls();
  }
};

size_t Count(const Calls& calls, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(QueuedNotes, ThreeHundredEventsIntoAStoppedProgramThenStart) {
  Program p;
  for (int i = 0; i < 148; ++i) p.Send({On(30 + i % 60, 1 + i % 127), Off(30 + i % 60)});
  p.Send({Bend(12288), Cc(7, 64), On(70, 30), On(40, 10), On(50, 90), On(40, 20)});
  EXPECT_EQ(p.Render(), Calls{}) << "no renderer runs before the first Start";

  p.queued.Start();
  EXPECT_EQ(p.Render(), (Calls{"reset", "bend 1", "level 0.503937", "on 70 30", "on 50 90", "on 40 20"}))
      << "the voices begin from the held keys in the order they were struck (the latest last, as mono "
         "plays it), and nothing is replayed";
  p.Send({Off(50), Off(70), Off(40)});
  EXPECT_EQ(p.Render(), (Calls{"off 50", "off 70", "off 40"}));
  EXPECT_EQ(p.voices.KeysDown(), 0u);

  // Queued and never rendered, then released while stopped: the next run neither
  // replays the note nor leaves it sounding.
  p.Send({On(60, 100)});
  p.queued.Stop();
  p.Send({Off(60), Cc(7, 127), Bend(8192)});
  p.queued.Start();
  EXPECT_EQ(p.Render(), Calls{"reset"});
  EXPECT_EQ(p.voices.KeysDown(), 0u);
}

TEST(QueuedNotes, AFullRingDropsNoNoteOffAndLeavesNoneStuck) {
  Program p;
  p.queued.Start();
  p.Render();
  // The renderer stops taking events while keys, bends and pedals keep coming.
  p.Send({On(60, 100), Cc(64, 127)});
  int played = 2;
  for (int round = 0; round < 12; ++round) {
    for (int note = 0; note < 128; ++note) p.Send({On(note, 1 + (note + round) % 127), Bend(note * 64)});
    for (int note = 1; note < 128; note += 2) p.Send({Off(note)});
    played += 128 * 2 + 64;
  }
  p.Send({On(60, 20), Cc(64, 0)});  // refused by now; the first 60 still sounds and the pedal is down
  for (int i = 0; i < 300; ++i) p.Send({Cc(123, 0), Cc(120, 0), Cc(121, 0), On(40, 90)});
  p.Send({On(61, 70), Cc(64, 127), Off(60)});
  EXPECT_EQ(p.rules.HeldCount(), 2) << "refused note ons stay held in the rules";
  for (int note = 0; note < 128; ++note) p.Send({Off(note)});
  EXPECT_EQ(p.rules.HeldCount(), 0);

  const Calls calls = p.Render();
  EXPECT_LT(calls.size(), static_cast<size_t>(played)) << "the ring was never full";
  EXPECT_LE(Count(calls, "notes off") + Count(calls, "sound off") + Count(calls, "reset"), 3u);
  EXPECT_EQ(p.voices.KeysDown(), 0u) << "a note off was dropped";
  EXPECT_EQ(p.Render(), Calls{});

  p.Send({On(62, 80), Off(62)});
  EXPECT_EQ(p.Render(), (Calls{"on 62 80", "off 62"})) << "an emptied ring takes note ons again";
}

// The rules on one thread, renderers started and stopped on another, each
// delivering on a thread of its own: the voices end holding exactly the held keys.
TEST(QueuedNotes, RulesTransportAndRendererOnThreeThreads) {
  Program p;
  std::atomic<bool> producing{true};
  std::atomic<bool> rendering{false};
  std::atomic<int> delivered{0};
  std::thread producer([&] {
    std::mt19937 random(42);
    for (int i = 0; i < 20000; ++i) {
      const int note = static_cast<int>(random() % 24) + 48;
      switch (random() % 8) {
        case 0:
          p.Send({Bend(static_cast<int>(random() % 16384))});
          break;
        case 1:
          p.Send({Cc(64, static_cast<int>(random() % 128))});
          break;
        case 2:
          p.Send({Cc(random() % 16 == 0 ? 123 : 7, static_cast<int>(random() % 128))});
          break;
        case 3:
        case 4:
          p.Send({On(note, static_cast<int>(random() % 127) + 1)});
          break;
        default:
          p.Send({Off(note)});
          break;
      }
    }
    for (int note = 0; note < 128; ++note) p.Send({Off(note)});
    producing.store(false);
  });
  const auto run = [&](auto&& whileRunning) {
    p.queued.Start();
    rendering.store(true);
    std::thread renderer([&] {
      while (rendering.load()) {
        p.queued.DeliverTo(p.voices);
        delivered.fetch_add(1);
      }
    });
    whileRunning();
    rendering.store(false);
    renderer.join();
  };
  const auto waitForDeliveries = [&](int count) {
    const int target = delivered.load() + count;
    while (delivered.load() < target) std::this_thread::yield();
  };
  while (producing.load()) {
    run([&] { waitForDeliveries(50); });
    p.queued.Stop();
  }
  producer.join();
  // This thread takes the rules over: two keys held, the rest released long since.
  run([&] {
    waitForDeliveries(2);
    p.Send({On(10, 100), On(20, 100)});
    waitForDeliveries(2);
  });
  EXPECT_EQ(p.voices.KeysDown(), 2u);
  EXPECT_TRUE(p.voices.IsDown(10));
  EXPECT_TRUE(p.voices.IsDown(20));
}

}  // namespace
