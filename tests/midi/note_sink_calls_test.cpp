// The note rules' calls of their sink, for MIDI and the computer keyboard: what the
// rules keep (the channel filter, the held keys, bend, level, pedal, the resets)
// and what they hand on, against a sink that records each call.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "tests/midi/midi_messages.h"
#include "tests/support/recording_note_sink.h"

namespace {

using namespace midi_messages;
using Calls = std::vector<std::string>;

struct SinkCase {
  std::string name;
  std::function<void(NoteRules&)> play;
  Calls calls;
  int heldAfter = 0;
  int channel = NoteRules::kOmni;
};

void PrintTo(const SinkCase& c, std::ostream* os) { *os << c.name; }

class NoteSinkCalls : public ::testing::TestWithParam<SinkCase> {};

TEST_P(NoteSinkCalls, AreTheRulesCallsOfTheirSink) {
  const SinkCase& c = GetParam();
  CSynthEngine engine;
  RecordingNoteSink sink;
  NoteRules rules(engine, sink);
  const std::optional<SoundValues> programs[1] = {CaptureSoundValues(engine)};
  rules.SetPrograms(programs);
  rules.SetChannel(c.channel);
  c.play(rules);
  EXPECT_EQ(sink.Calls(), c.calls);
  EXPECT_EQ(rules.HeldCount(), c.heldAfter);
}

const SinkCase kSinkCases[] = {
    {"NoteOnAndOff",
     [](NoteRules& r) {
       Send(r, {On(60, 100), Off(60)});
     },
     {"on 60 100", "off 60"}},
    {"VelocityZeroIsANoteOff",
     [](NoteRules& r) {
       Send(r, {On(60, 100), On(60, 0)});
     },
     {"on 60 100", "off 60"}},
    // Last-note priority and the legato return are the sink's: the rules hand on every key.
    {"LegatoIsHandedOnKeyByKey",
     [](NoteRules& r) {
       Send(r, {On(60, 100), On(64, 50), Off(64), Off(60)});
     },
     {"on 60 100", "on 64 50", "off 64", "off 60"}},
    {"ARestruckKeyIsOneHeldKey",
     [](NoteRules& r) {
       Send(r, {On(60, 100), On(60, 30), Off(60)});
     },
     {"on 60 100", "on 60 30", "off 60"}},
    {"AnUnheldKeysNoteOffIsNotHandedOn",
     [](NoteRules& r) {
       Send(r, {Off(60), On(61, 0)});
     },
     {}},
    {"OnlyTheChosenChannelIsHeard",
     [](NoteRules& r) {
       Send(r, {On(60, 100, 9), On(64, 100, 0), Bend(0, 3), Cc(123, 0, 1), Off(60, 9)});
     },
     {"on 60 100", "off 60"},
     0,
     10},
    {"AChannelChangeReleasesTheHeldKeys",
     [](NoteRules& r) {
       Send(r, {On(60, 100)});
       r.SetChannel(2);
       Send(r, {Off(60)});
     },
     {"on 60 100", "notes off"}},
    {"BendInSemitones",
     [](NoteRules& r) {
       Send(r, {Bend(16383), Bend(0), Bend(12288), Bend(8192)});
     },
     {"bend 1.99976", "bend -2", "bend 1", "bend 0"}},
    {"ANewBendRangeMovesABentNote",
     [](NoteRules& r) {
       Send(r, {Bend(12288)});
       r.SetBendRange(12);
       r.SetBendRange(12);
       Send(r, {Bend(8192)});
       r.SetBendRange(24);
     },
     {"bend 1", "bend 6", "bend 0"}},
    {"ControllerSevenIsTheLevel",
     [](NoteRules& r) {
       Send(r, {Cc(7, 0), Cc(7, 127)});
     },
     {"level 0", "level 1"}},
    {"ThePedalGoesDownAndUpOnce",
     [](NoteRules& r) {
       Send(r, {Cc(64, 64), Cc(64, 127), Cc(64, 63), Cc(64, 0)});
     },
     {"pedal down", "pedal up"}},
    {"ControllerOneAndProgramChangeAreSettingsNotNotes",
     [](NoteRules& r) {
       Send(r, {On(60, 100), Cc(1, 90), Message{0xC0, 0}, Message{0xC0, 5}});
     },
     {"on 60 100"},
     1},
    {"AllSoundOff",
     [](NoteRules& r) {
       Send(r, {On(60, 100), On(64, 50), Cc(120, 0), Off(64)});
     },
     {"on 60 100", "on 64 50", "sound off"}},
    {"AllNotesOff",
     [](NoteRules& r) {
       Send(r, {On(60, 100), Cc(123, 0), Off(60)});
     },
     {"on 60 100", "notes off"}},
    {"ResetControllers",
     [](NoteRules& r) {
       Send(r, {Cc(64, 127), On(60, 100), Cc(121, 0), Off(60), Cc(64, 127)});
     },
     {"pedal down", "on 60 100", "reset", "pedal down"}},
    {"SystemReset",
     [](NoteRules& r) {
       Send(r, {On(60, 100), Message{0xFF}, Off(60)});
     },
     {"on 60 100", "reset"}},
    // On channel 2 with the pedal down, keyboard and MIDI keys held: all of it ends,
    // and the bend stays where it was.
    {"PanicLiftsThePedalAndSilences",
     [](NoteRules& r) {
       Send(r, {Cc(64, 127, 1), On(60, 100, 1), Bend(12288, 1)});
       r.PlayKey(64, 90);
       r.Panic();
       Send(r, {Off(60, 1)});
       r.ReleaseKey(64);
       r.Panic();
     },
     {"pedal down", "on 60 100", "bend 1", "on 64 90", "pedal up", "notes off", "sound off", "notes off",
      "sound off"},
     0,
     2},
    {"KeyboardAndMidiHoldOneKey",
     [](NoteRules& r) {
       r.PlayKey(60, 100);
       Send(r, {On(60, 90), Off(60)});
       r.ReleaseKey(60);
     },
     {"on 60 100", "on 60 90", "off 60"}},
    {"KeyboardAndMidiKeysMerge",
     [](NoteRules& r) {
       r.PlayKey(48, 100);
       Send(r, {On(60, 90)});
       r.ReleaseKey(60);
       Send(r, {Off(48)});
       r.PlayKey(200, 100);
       r.PlayKey(61, 0);
       r.ReleaseKey(-1);
     },
     {"on 48 100", "on 60 90", "off 60", "off 48"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, NoteSinkCalls, ::testing::ValuesIn(kSinkCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
