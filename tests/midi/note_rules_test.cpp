// The note rules against the plain engine calls they stand for: each case sends
// MIDI messages to one engine and makes the expected calls on a twin, then both
// must hold the same fields and render the same bits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "tests/midi/midi_messages.h"

namespace {

using namespace midi_messages;

uint32_t Bits(float x) {
  uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Two engines that start alike: the panel's sound, with a fixed seed.
void Prepare(CSynthEngine& e) {
  e.SeedRandomForTest(7);
  e.SetOscWaveform(0, 4);
  e.SetOscWaveform(1, 4);
  e.NoteOn(69, 80);
  e.SetOscLevel(0, 0.5f);
  e.SetOscLevel(1, 0.5f);
}

void ExpectSameSound(CSynthEngine& actual, CSynthEngine& expected) {
  EXPECT_EQ(actual.GetFrequency(), expected.GetFrequency());
  EXPECT_EQ(Bits(actual.GetVolume()), Bits(expected.GetVolume()));
  EXPECT_EQ(Bits(actual.GetLfoDepth()), Bits(expected.GetLfoDepth()));
  constexpr int kFrames = 512;
  std::vector<float> a1(kFrames), a2(kFrames), e1(kFrames), e2(kFrames);
  for (int block = 0; block < 2; ++block) {
    actual.Render(a1.data(), a2.data(), kFrames);
    expected.Render(e1.data(), e2.data(), kFrames);
    ASSERT_EQ(std::memcmp(a1.data(), e1.data(), kFrames * sizeof(float)), 0) << "block " << block;
    ASSERT_EQ(std::memcmp(a2.data(), e2.data(), kFrames * sizeof(float)), 0) << "block " << block;
  }
}

float Level(int cc) { return static_cast<float>(cc / 127.0); }
float Scaled(int velocity, int cc) { return static_cast<float>(velocity / 127.0 * Level(cc)); }

struct RuleCase {
  std::string name;
  std::vector<Message> messages;
  std::function<void(CSynthEngine&)> calls;  // what the messages must amount to
  int frequency;                             // the pitch they give, worked out by hand
  int channel = NoteRules::kOmni;            // the settings the rules start with
  int bendRange = NoteRules::kDefaultBendRange;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class NoteRulesTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(NoteRulesTable, MessagesAmountToTheirEngineCalls) {
  const RuleCase& c = GetParam();
  CSynthEngine actual, expected;
  Prepare(actual);
  Prepare(expected);
  NoteRules rules(actual);
  rules.SetChannel(c.channel);
  rules.SetBendRange(c.bendRange);
  for (const Message& m : c.messages) rules.OnMessage(m.data(), static_cast<int>(m.size()));
  c.calls(expected);
  EXPECT_EQ(actual.GetFrequency(), c.frequency);
  ExpectSameSound(actual, expected);
}

const RuleCase kRuleCases[] = {
    {"NoteOnIsAPlainNoteOn", {On(60, 100)}, [](CSynthEngine& e) { e.NoteOn(60, 100); }, 261},
    {"EveryChannelCounts", {On(72, 127, 15)}, [](CSynthEngine& e) { e.NoteOn(72, 127); }, 523},
    {"NoteOffReleases",
     {On(60, 100), Off(60)},
     [](CSynthEngine& e) {
       e.NoteOn(60, 100);
       e.NoteOff();
     },
     261},
    {"VelocityZeroReleases",
     {On(60, 100), On(60, 0)},
     [](CSynthEngine& e) {
       e.NoteOn(60, 100);
       e.NoteOff();
     },
     261},
    {"LegatoReturnsToTheHeldNoteAtItsOwnVelocity",
     {On(60, 100), On(64, 50), Off(64)},
     [](CSynthEngine& e) {
       e.NoteOn(60, 100);
       e.NoteOn(64, 50);
       e.NoteOn(60, 100);
     },
     261},
    {"LastNotePriorityAcrossThree",
     {On(60, 100), On(64, 50), On(67, 20), Off(67), Off(64)},
     [](CSynthEngine& e) { e.NoteOn(60, 100); },
     261},
    {"ReleasingAQuietHeldNoteChangesNothing",
     {On(60, 100), On(64, 50), Off(60)},
     [](CSynthEngine& e) { e.NoteOn(64, 50); },
     329},
    {"RestruckNoteMovesToTheTop",
     {On(60, 100), On(64, 50), On(60, 30), Off(60)},
     [](CSynthEngine& e) { e.NoteOn(64, 50); },
     329},
    {"NoteOffOnlyWhenNoneIsHeld",
     {On(60, 100), On(64, 50), Off(60), Off(64)},
     [](CSynthEngine& e) {
       e.NoteOn(64, 50);
       e.NoteOff();
     },
     329},
    {"OffForAnUnheldNoteKeepsTheStartTone", {Off(60), On(61, 0)}, [](CSynthEngine&) {}, 440},
    {"BendUpTwoSemitonesAtMost",
     {On(69, 100), Bend(16383)},
     [](CSynthEngine& e) {
       e.NoteOn(69, 100);
       e.SetFrequency(493);
     },
     493},
    {"BendDownTwoSemitones",
     {On(69, 100), Bend(0)},
     [](CSynthEngine& e) {
       e.NoteOn(69, 100);
       e.SetFrequency(391);
     },
     391},
    {"BendHalfWayIsOneSemitone",
     {On(69, 100), Bend(12288)},
     [](CSynthEngine& e) { e.NoteOn(70, 100); },  // the bent number follows NoteOn's steps
     466},
    {"CentredBendRestoresTheNote",
     {On(69, 100), Bend(16383), Bend(8192)},
     [](CSynthEngine& e) { e.NoteOn(69, 100); },
     440},
    {"BendIsFlooredAtTenHz",
     {On(0, 100), Bend(0)},
     [](CSynthEngine& e) {
       e.NoteOn(0, 100);
       e.SetFrequency(7);
     },
     10},
    {"CentredBendRestoresANoteBelowTheFloor",
     {On(0, 100), Bend(0), Bend(8192)},
     [](CSynthEngine& e) { e.NoteOn(0, 100); },
     8},
    {"BendHeldOverBendsTheNextNote",
     {Bend(16383), On(60, 90)},
     [](CSynthEngine& e) {
       e.NoteOn(60, 90);
       e.SetFrequency(293);
     },
     293},
    {"BendWithoutANoteOnlyWaits", {Bend(0)}, [](CSynthEngine&) {}, 440},
    {"LegatoKeepsTheBend",
     {Bend(12288), On(60, 100), On(68, 50), Off(68)},
     [](CSynthEngine& e) { e.NoteOn(61, 100); },
     277},
    {"LevelScalesTheNextNote",
     {Cc(7, 90), On(60, 100)},
     [](CSynthEngine& e) {
       e.NoteOn(60, 100);
       e.SetVolume(Scaled(100, 90));
     },
     261},
    {"LevelChangeWhileANoteSounds",
     {On(60, 100), Cc(7, 45, 3)},
     [](CSynthEngine& e) {
       e.NoteOn(60, 100);
       e.SetVolume(Scaled(100, 45));
     },
     261},
    {"FullLevelRestoresThePlainNoteOn",
     {Cc(7, 10), On(60, 100), Cc(7, 127)},
     [](CSynthEngine& e) { e.NoteOn(60, 100); },
     261},
    {"LevelWithoutANoteTouchesNothing", {Cc(7, 0)}, [](CSynthEngine&) {}, 440},
    {"LegatoReturnTakesTheLevel",
     {Cc(7, 64), On(60, 100), On(64, 30), Off(64)},
     [](CSynthEngine& e) {
       e.NoteOn(60, 100);
       e.SetVolume(Scaled(100, 64));
     },
     261},
    {"ModulationWheelSetsLfoDepth", {Cc(1, 64)}, [](CSynthEngine& e) { e.SetLfoDepth(Level(64)); }, 440},
    {"ModulationWheelTopIsFullDepth", {Cc(1, 127)}, [](CSynthEngine& e) { e.SetLfoDepth(1.0f); }, 440},
    {"AllSoundOffEndsEveryNote",
     {On(60, 100), On(64, 50), Cc(120, 0), Off(64)},
     [](CSynthEngine& e) {
       e.NoteOn(64, 50);
       e.NoteOff();
     },
     329},
    {"AllNotesOffEndsEveryNote",
     {On(60, 100), On(64, 50), Cc(123, 0), Off(64), Off(60)},
     [](CSynthEngine& e) {
       e.NoteOn(64, 50);
       e.NoteOff();
     },
     329},
    {"AllNotesOffSilencesTheStartTone", {Cc(123, 0)}, [](CSynthEngine& e) { e.NoteOff(); }, 440},
    {"ResetControllersCentresBendAndLevel",
     {Bend(0), Cc(7, 20), On(60, 100), Cc(121, 0), On(62, 100)},
     [](CSynthEngine& e) { e.NoteOn(62, 100); },
     293},
    {"SystemResetCentresBendAndLevel",
     {Bend(16383), Cc(7, 20), On(60, 100), Message{0xFF}, Off(60), On(62, 100)},
     [](CSynthEngine& e) { e.NoteOn(62, 100); },
     293},
    {"ChannelTenHearsOnlyChannelTen",
     {On(60, 100, 9), On(64, 100, 0), On(67, 100, 10)},
     [](CSynthEngine& e) { e.NoteOn(60, 100); },
     261,
     10},
    {"ChannelSixteenIsTheLast", {On(72, 127, 15)}, [](CSynthEngine& e) { e.NoteOn(72, 127); }, 523, 16},
    {"OtherChannelsNeitherEndNorBendNorScale",
     {On(60, 100, 0), Off(60, 1), Bend(0, 2), Cc(7, 10, 3), Cc(123, 0, 4), Cc(1, 90, 15)},
     [](CSynthEngine& e) { e.NoteOn(60, 100); },
     261,
     1},
    {"TheChosenChannelBendsAndEnds",
     {On(60, 100, 4), Bend(16383, 4), Off(60, 4)},
     [](CSynthEngine& e) {
       e.NoteOn(60, 100);
       e.SetFrequency(293);
       e.NoteOff();
     },
     293,
     5},
    {"SystemResetHasNoChannel",
     {Bend(16383, 4), On(60, 100, 4), Message{0xFF}, On(62, 100, 4)},
     [](CSynthEngine& e) { e.NoteOn(62, 100); },
     293,
     5},
    {"BendRangeZeroKeepsTheNotesPitch",
     {On(69, 100), Bend(16383)},
     [](CSynthEngine& e) { e.NoteOn(69, 100); },
     440,
     NoteRules::kOmni,
     0},
    {"BendRangeZeroKeepsANoteBelowTheFloor",
     {On(0, 100), Bend(0), On(1, 90), Off(1)},
     [](CSynthEngine& e) { e.NoteOn(0, 100); },
     8,
     NoteRules::kOmni,
     0},
    {"BendRangeTwentyFourUpIsAlmostTwoOctaves",
     {On(69, 100), Bend(16383)},
     [](CSynthEngine& e) {
       e.NoteOn(69, 100);
       e.SetFrequency(1759);
     },
     1759,
     NoteRules::kOmni,
     24},
    {"BendRangeTwentyFourDownIsTwoOctaves",
     {On(69, 100), Bend(0)},
     [](CSynthEngine& e) {
       e.NoteOn(69, 100);
       e.SetFrequency(110);
     },
     110,
     NoteRules::kOmni,
     24},
    {"BendRangeTwelveHalfWayIsSixSemitones",
     {Bend(12288), On(69, 100)},
     [](CSynthEngine& e) { e.NoteOn(75, 100); },
     622,
     NoteRules::kOmni,
     12},
    {"OtherControllersAreIgnored",
     {On(60, 100), Cc(64, 127), Cc(10, 0), Message{0xC0, 5}, Message{0xD0, 90}, Message{0xA0, 60, 10}},
     [](CSynthEngine& e) { e.NoteOn(60, 100); },
     261},
};

INSTANTIATE_TEST_SUITE_P(Rules, NoteRulesTable, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return info.param.name; });

// Input that is not one complete, well-formed message leaves the engine as it was.
TEST(NoteRulesMalformed, IsIgnored) {
  const std::vector<Message> kMalformed = {
      {0x3C, 0x64},                    // running status: no status byte
      {0x90, 0x3C},                    // truncated note on
      {0x90},                          // status only
      {0x90, 0x3C, 0x64, 0x3E},        // two messages packed in one
      {0x90, 0x3C, 0x90},              // status where data belongs
      {0xE0, 0x00},                    // truncated bend
      {0xB0, 0x07},                    // truncated controller
      {0xF0, 0x7E, 0x7F, 0x09, 0xF7},  // sysex
      {0xF8},                          // clock
      {0xFA},                          // start
      {0xFF, 0x00},                    // reset with a stray byte
      {0xF2, 0x10, 0x10},              // song position
  };
  CSynthEngine actual, expected;
  Prepare(actual);
  Prepare(expected);
  NoteRules rules(actual);
  for (const Message& m : kMalformed) rules.OnMessage(m.data(), static_cast<int>(m.size()));
  rules.OnMessage(nullptr, 3);
  const unsigned char noteOn[] = {0x90, 60, 100};
  rules.OnMessage(noteOn, 0);
  rules.OnMessage(noteOn, -1);
  EXPECT_EQ(rules.HeldCount(), 0);
  EXPECT_EQ(rules.TakeChanges(), 0u);
  ExpectSameSound(actual, expected);
}

// A flood never overflows the held stack, and the rules still know what sounds.
TEST(NoteRulesFlood, EveryNoteHeldTwiceThenAllButOneReleased) {
  CSynthEngine actual, expected;
  Prepare(actual);
  Prepare(expected);
  NoteRules rules(actual);
  for (int round = 0; round < 100; ++round) {
    for (int note = 0; note < 128; ++note) {
      const Message m = On(note, 1 + (note + round) % 127);
      rules.OnMessage(m.data(), 3);
    }
  }
  EXPECT_EQ(rules.HeldCount(), 128);
  for (int note = 0; note < 128; ++note) {
    if (note == 40) continue;
    const Message m = Off(note);
    rules.OnMessage(m.data(), 3);
  }
  EXPECT_EQ(rules.HeldCount(), 1);
  expected.NoteOn(40, 1 + (40 + 99) % 127);
  ExpectSameSound(actual, expected);
}

TEST(NoteRulesState, ResetsRestoreBendAndLevel) {
  CSynthEngine engine;
  NoteRules rules(engine);
  const std::vector<Message> setup = {Bend(100), Cc(7, 50), On(60, 100), On(61, 100)};
  for (const Message& m : setup) rules.OnMessage(m.data(), 3);
  EXPECT_EQ(rules.Bend(), 100);
  EXPECT_EQ(Bits(rules.MasterLevel()), Bits(Level(50)));
  rules.EndAllNotes();
  EXPECT_EQ(rules.HeldCount(), 0);
  EXPECT_EQ(rules.Bend(), 100);  // ending notes keeps the controllers
  rules.Reset();
  EXPECT_EQ(rules.Bend(), NoteRules::kBendCentre);
  EXPECT_EQ(Bits(rules.MasterLevel()), Bits(1.0f));
}

// The settings as a host may change them while notes sound: a new bend range moves
// a bent note at once, and a new channel ends the held notes, whose note offs it
// would no longer hear. Out-of-range settings are clamped.
TEST(NoteRulesSettings, ChangedWhileNotesSound) {
  CSynthEngine actual, expected;
  Prepare(actual);
  Prepare(expected);
  NoteRules rules(actual);
  const std::vector<Message> bent = {On(69, 100), Bend(16383)};
  for (const Message& m : bent) rules.OnMessage(m.data(), 3);
  rules.SetBendRange(12);
  expected.NoteOn(69, 100);
  expected.SetFrequency(879);
  ExpectSameSound(actual, expected);
  rules.SetBendRange(0);
  expected.NoteOn(69, 100);
  ExpectSameSound(actual, expected);

  rules.SetChannel(2);
  expected.NoteOff();
  EXPECT_EQ(rules.HeldCount(), 0);
  ExpectSameSound(actual, expected);
  const std::vector<Message> later = {Off(69, 0), On(64, 50, 0), On(62, 70, 1)};
  for (const Message& m : later) rules.OnMessage(m.data(), 3);
  expected.NoteOn(62, 70);
  ExpectSameSound(actual, expected);

  const struct { int given, channel; } kChannels[] = {{0, 0}, {1, 1}, {16, 16}, {17, 0}, {-1, 0}};
  for (const auto& c : kChannels) {
    rules.SetChannel(c.given);
    EXPECT_EQ(rules.Channel(), c.channel) << c.given;
  }
  const struct { int given, range; } kRanges[] = {{0, 0}, {2, 2}, {30, 30}, {48, 48}, {49, 48}, {-3, 0}};
  for (const auto& c : kRanges) {
    rules.SetBendRange(c.given);
    EXPECT_EQ(rules.BendRange(), c.range) << c.given;
  }
}

// What the panel is told to follow, message by message.
TEST(NoteRulesChanges, NameTheControlsToMove) {
  struct ChangeCase {
    const char* name;
    Message message;
    unsigned changes;
  };
  const ChangeCase kCases[] = {
      {"note on", On(60, 100), NoteRules::kPitchChanged | NoteRules::kVolumeChanged},
      {"bend", Bend(9000), NoteRules::kPitchChanged},
      {"level", Cc(7, 50), NoteRules::kVolumeChanged},
      {"modulation", Cc(1, 50), NoteRules::kLfoDepthChanged},
      {"unheld note off", Off(70), 0},
      {"last note off", Off(60), NoteRules::kVolumeChanged},
      {"bend without a note", Bend(100), 0},
      {"ignored controller", Cc(64, 127), 0},
  };
  CSynthEngine engine;
  NoteRules rules(engine);
  for (const ChangeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    rules.OnMessage(c.message.data(), static_cast<int>(c.message.size()));
    EXPECT_EQ(rules.TakeChanges(), c.changes);
    EXPECT_EQ(rules.TakeChanges(), 0u);
  }
}

}  // namespace

namespace {

// A finer master level than CC 7's steps acts as CC 7 does: on the sounding note at
// once, on the notes after it, and a level of 1 gives back the plain NoteOn.
TEST(NoteRulesMasterLevel, ActsAsControllerSeven) {
  CSynthEngine actual, expected;
  Prepare(actual);
  Prepare(expected);
  NoteRules rules(actual);
  const Message on = On(60, 100), next = On(64, 90);
  rules.OnMessage(on.data(), 3);
  rules.SetMasterLevel(0.3f);
  expected.NoteOn(60, 100);
  expected.SetVolume(static_cast<float>(100 / 127.0 * 0.3f));
  ExpectSameSound(actual, expected);
  rules.OnMessage(next.data(), 3);
  expected.NoteOn(64, 90);
  expected.SetVolume(static_cast<float>(90 / 127.0 * 0.3f));
  ExpectSameSound(actual, expected);
  rules.SetMasterLevel(1.0f);
  expected.NoteOn(64, 90);
  ExpectSameSound(actual, expected);
  EXPECT_EQ(Bits(rules.MasterLevel()), Bits(1.0f));
}

}  // namespace

namespace {

// Every sound parameter at its lowest, or at its highest, as the engine holds it.
SoundValues EveryParameterAt(bool highest) {
  SoundValues values{};
  size_t i = 0;
  for (const SoundParameter& parameter : SoundParameters()) {
    const float top =
        parameter.words.empty() ? parameter.maximum : static_cast<float>(parameter.words.size() - 1);
    values[i++] = highest ? top : parameter.minimum;
  }
  CSynthEngine engine;
  ApplySoundValues(engine, values);
  return CaptureSoundValues(engine);
}

// What the panel reads on its own thread while Program Changes land on the MIDI
// thread: a read that succeeds holds one program's values whole, with its number.
TEST(NoteRulesPrograms, AreReadWholeWithTheirNumberWhileTheyLand) {
  const std::vector<std::optional<SoundValues>> programs = {EveryParameterAt(false), EveryParameterAt(true)};
  ASSERT_NE(programs[0], programs[1]);
  CSynthEngine engine;
  NoteRules rules(engine);
  rules.SetPrograms(programs);
  ProgramSound sound;
  ASSERT_TRUE(rules.ReadProgramSound(&sound));
  EXPECT_EQ(sound.count, 0u);
  EXPECT_EQ(sound.program, -1);
  EXPECT_EQ(sound.values, CaptureSoundValues(engine));
  const Message missing = {0xC0, 2};
  rules.OnMessage(missing.data(), 2);
  ASSERT_TRUE(rules.ReadProgramSound(&sound));
  EXPECT_EQ(sound.count, 0u) << "a program the rules do not have is no Program Change";

  constexpr unsigned kChanges = 20000;
  std::atomic<bool> done{false};
  std::thread midi([&] {
    for (unsigned i = 0; i < kChanges; ++i) {
      const Message change = {0xC0, static_cast<unsigned char>(i % 2)};
      rules.OnMessage(change.data(), 2);
    }
    done.store(true);
  });
  unsigned reads = 0;
  unsigned torn = 0;
  unsigned last = 0;
  while (!done.load()) {
    if (!rules.ReadProgramSound(&sound)) continue;
    ++reads;
    if (sound.count == 0) continue;
    if (sound.program < 0 || sound.program > 1 || sound.values != *programs[sound.program]) ++torn;
    EXPECT_GE(sound.count, last);
    last = sound.count;
  }
  midi.join();
  EXPECT_EQ(torn, 0u) << "of " << reads << " reads";
  ASSERT_TRUE(rules.ReadProgramSound(&sound));
  EXPECT_EQ(sound.count, kChanges);
  EXPECT_EQ(sound.program, 1);
  EXPECT_EQ(sound.values, *programs[1]);
}

}  // namespace
