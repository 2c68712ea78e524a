// The voice pool as a listener hears it: which notes sound after a sequence of note
// events (each note's tone measured in the output), what a change of voice mode or of
// the voice count does to notes that sound, the pedal and the ending events, the one
// LFO the voices share, and that the samples do not depend on how a render is split
// nor on anything but the seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/pool_rig.h"

namespace {

using pool_test::kFadeFrames;
using pool_test::kRate;
using pool_test::kTailFrames;
using pool_test::OneVoice;
using pool_test::PoolRig;

// A note released before it has sounded a frame is silent, so the cases wait between.
// "on N", "off N", "down", "up", "notes off", "sound off", "reset", "count N",
// "release S" (amp.release in seconds), "mode M" (a VoiceModeCode), "wait F" (render F frames).
void Play(PoolRig& rig, const std::string& step) {
  int value = 0;
  float seconds = 0.0f;
  NoteSink& notes = rig.notes;
  if (std::sscanf(step.c_str(), "on %d", &value) == 1) {
    notes.NoteOn(value, 100);
  } else if (std::sscanf(step.c_str(), "off %d", &value) == 1) {
    notes.NoteOff(value);
  } else if (std::sscanf(step.c_str(), "count %d", &value) == 1) {
    rig.engine.SetVoiceCount(value);
  } else if (std::sscanf(step.c_str(), "release %f", &seconds) == 1) {
    rig.engine.SetAmpRelease(seconds);
  } else if (std::sscanf(step.c_str(), "mode %d", &value) == 1) {
    rig.engine.SetVoiceMode(value);
    rig.engine.Render(nullptr, nullptr, 0);  // where a mode takes hold
  } else if (std::sscanf(step.c_str(), "wait %d", &value) == 1) {
    rig.Render(value);
  } else if (step == "down") {
    notes.PedalDown();
  } else if (step == "up") {
    notes.PedalUp();
  } else if (step == "notes off") {
    notes.AllNotesOff();
  } else if (step == "sound off") {
    notes.AllSoundOff();
  } else if (step == "reset") {
    notes.Reset();
  } else {
    ADD_FAILURE() << "no such step: " << step;
  }
}

struct SoundingCase {
  const char* name;
  std::vector<const char*> steps;
  std::vector<int> sounding;  // each at one voice's amplitude
  std::vector<int> silent;
};

void PrintTo(const SoundingCase& c, std::ostream* os) { *os << c.name; }

// A tone is there at one voice's amplitude (within 15 %: a release of 10 s falls by
// less while it is measured), or not at all (below 1 %).
void ExpectSounding(PoolRig& rig, const std::vector<int>& sounding, const std::vector<int>& silent,
                    const std::string& where) {
  rig.Render(kTailFrames + kFadeFrames);
  rig.MeasureFromHere();
  for (int note : sounding) {
    const double one = OneVoice(note);
    EXPECT_NEAR(rig.Measure(note), one, 0.15 * one) << where << ": note " << note << " sounds once";
  }
  for (int note : silent) {
    EXPECT_LT(rig.Measure(note), 0.01 * OneVoice(note)) << where << ": note " << note << " is silent";
  }
}

class PoolSounding : public testing::TestWithParam<SoundingCase> {};

TEST_P(PoolSounding, AfterItsEventsTheNotesThatSoundAreTheRulesOnes) {
  PoolRig rig;
  for (const char* step : GetParam().steps) Play(rig, step);
  ExpectSounding(rig, GetParam().sounding, GetParam().silent, GetParam().name);
}

// Poly takes the voice sounding the note, then a free voice, then the earliest
// release, then the earliest held note. Release 10 s keeps a released note audible.
const SoundingCase kSoundingCases[] = {
    // Struck again 2000 frames on, a second voice would nearly double the tone.
    {"SameNoteTakesItsOwnVoice", {"on 60", "wait 2000", "on 60"}, {60}, {}},
    {"SameNoteInReleaseTakesItsOwnVoice",
     {"release 10", "count 2", "on 60", "on 64", "wait 500", "off 60", "wait 2000", "on 60", "on 67"},
     {60, 67},
     {64}},
    {"FreeVoiceBeforeAnyOther",
     {"count 2", "on 60", "wait 500", "off 60", "wait 1000", "on 64", "on 67"},
     {64, 67},
     {60}},
    {"EarliestReleaseBeforeAHeldNote",
     {"release 10", "count 2", "on 60", "on 64", "wait 500", "off 64", "on 67"},
     {60, 67},
     {64}},
    {"EarliestOfTwoReleases",
     {"release 10", "count 3", "on 60", "on 64", "on 67", "wait 500", "off 64", "off 60", "on 72"},
     {60, 67, 72},
     {64}},
    {"EarliestHeldWhenNoneIsReleasing", {"count 2", "on 60", "on 64", "on 67"}, {64, 67}, {60}},
    {"LowerCountFadesTheLatestStartedBeyondIt",
     {"on 60", "on 64", "on 67", "on 72", "wait 500", "count 2"},
     {60, 64},
     {67, 72}},
    {"LowerCountThenANewNoteStealsWithinIt",
     {"on 60", "on 64", "on 67", "count 2", "wait 200", "on 72"},
     {64, 72},
     {60, 67}},
    {"MonoPlaysTheLatestKey", {"mode 2", "on 60", "on 64", "on 67"}, {67}, {60, 64}},
    {"MonoReturnsToAHeldKey", {"mode 2", "on 60", "on 64", "wait 500", "off 64"}, {60}, {64}},
    {"LegatoReturnsToAHeldKey", {"mode 3", "on 60", "on 64", "wait 500", "off 64"}, {60}, {64}},
    // The pedal and the ending events.
    {"PedalKeepsReleasedKeys",
     {"down", "on 60", "on 64", "wait 500", "off 60", "off 64", "wait 20000"},
     {60, 64},
     {}},
    {"PedalUpReleasesTheKeysThatAreUp", {"down", "on 60", "on 64", "wait 500", "off 60", "up"}, {64}, {60}},
    {"AKeyStruckAgainWhileSustainedRetriggersItsVoice",
     {"down", "on 60", "wait 500", "off 60", "wait 2000", "on 60"},
     {60},
     {}},
    {"AllNotesOffReleasesEveryKey", {"on 60", "on 64", "wait 500", "notes off"}, {}, {60, 64}},
    {"AllNotesOffLeavesSustainedNotesToThePedal",
     {"down", "on 60", "on 64", "wait 500", "notes off", "wait 20000"},
     {60, 64},
     {}},
    {"SustainedNotesEndWhenThePedalLiftsAfterAllNotesOff",
     {"down", "on 60", "wait 500", "notes off", "up"},
     {},
     {60}},
    {"AllSoundOffSilencesEvenSustainedReleases",
     {"release 10", "down", "on 60", "wait 500", "off 60", "sound off"},
     {},
     {60}},
    {"ResetAlsoLiftsThePedal", {"down", "reset", "on 60", "wait 500", "off 60"}, {}, {60}},
    // While a key is held it decides, pedal or not: 64 released returns to 60, which the pedal keeps.
    {"MonoPedalKeepsTheNoteOfTheLastHeldKey",
     {"mode 2", "down", "on 60", "on 64", "wait 500", "off 64", "off 60"},
     {60},
     {64}},
};

INSTANTIATE_TEST_SUITE_P(Pool, PoolSounding, testing::ValuesIn(kSoundingCases),
                         [](const testing::TestParamInfo<SoundingCase>& info) { return info.param.name; });

TEST(VoicePool, ThirtyThreeNotesIntoThirtyTwoVoicesStealTheFirst) {
  PoolRig rig;
  rig.engine.SetMaster(0.02f);  // 32 voices well below full scale
  std::vector<int> later;
  for (int k = 0; k < 33; ++k) {
    rig.notes.NoteOn(48 + 2 * k, 100);
    if (k > 0) later.push_back(48 + 2 * k);
  }
  rig.Render(kTailFrames + kFadeFrames);
  rig.MeasureFromHere();
  PoolRig alone;
  alone.engine.SetMaster(0.02f);
  alone.notes.NoteOn(48, 100);
  alone.MeasureFromHere();
  const double one = alone.Measure(48);
  EXPECT_LT(rig.Measure(48), 0.01 * one);
  for (int note : later) EXPECT_NEAR(rig.Measure(note), one, 0.15 * one) << "note " << note;
}

// Every change of mode, with three keys held (struck 60, 64, 67), or with the pedal
// down as they were struck: the voices that sounded fade, the new mode sounds the
// held keys (classic and mono and legato the latest, poly all), and with the pedal
// down the keys the new mode sounds stay once released, classic excepted.
struct ModeChange {
  int from;
  int to;
  bool pedal;
};

std::string Name(const testing::TestParamInfo<ModeChange>& info) {
  const char* names[] = {"Classic", "Poly", "Mono", "Legato"};
  return std::string(names[info.param.from]) + "To" + names[info.param.to] +
         (info.param.pedal ? "Pedal" : "");
}

class PoolModeChange : public testing::TestWithParam<ModeChange> {};

TEST_P(PoolModeChange, FadesWhatSoundedAndSoundsTheHeldKeysInTheNewMode) {
  const ModeChange change = GetParam();
  PoolRig rig(change.from);
  if (change.pedal) rig.notes.PedalDown();
  for (int note : {60, 64, 67}) rig.notes.NoteOn(note, 100);
  rig.Render(2048);
  rig.engine.SetVoiceMode(change.to);
  if (change.from == kVoiceClassic) {
    rig.Render(256);
    EXPECT_EQ(rig.engine.ClassicState().prevAmplitude[0].load(), 0.0f) << "the classic note has ended";
  }
  const std::vector<int> all = {60, 64, 67};
  const bool poly = change.to == kVoicePoly;
  const std::vector<int> sounding = change.to == kVoiceClassic ? std::vector<int>{}
                                    : poly                     ? all
                                                               : std::vector<int>{67};
  const std::vector<int> silent = poly ? std::vector<int>{} : std::vector<int>{60, 64};
  ExpectSounding(rig, sounding, silent, "held");
  if (change.to == kVoiceClassic) {
    EXPECT_EQ(rig.engine.GetFrequency(), CSynthEngine::NoteFrequency(67)) << "classic plays the latest key";
    EXPECT_GT(pool_test::ToneAmplitude(rig.left, rig.left.size() - pool_test::kWindow, pool_test::kWindow,
                                       rig.engine.GetFrequency()),
              0.1);
  }
  for (int note : all) rig.notes.NoteOff(note);
  if (change.pedal && change.to != kVoiceClassic) {
    ExpectSounding(rig, sounding, silent, "released, pedal down");
    rig.notes.PedalUp();
  }
  rig.Render(4096);
  EXPECT_EQ(pool_test::Peak(rig.left, rig.left.size() - 1024, 1024), 0.0f) << "every key released";
}

std::vector<ModeChange> AllModeChanges() {
  std::vector<ModeChange> changes;
  for (int from = kVoiceClassic; from <= kVoiceLegato; ++from) {
    for (int to = kVoiceClassic; to <= kVoiceLegato; ++to) {
      if (from == to) continue;
      changes.push_back({from, to, false});
      changes.push_back({from, to, true});
    }
  }
  return changes;
}

INSTANTIATE_TEST_SUITE_P(Pool, PoolModeChange, testing::ValuesIn(AllModeChanges()), Name);

// Setting the mode in use, under its own code or under one that plays as it (any
// other code plays classic), changes no sample.
TEST(VoicePool, SettingTheModeInUseChangesNothing) {
  const struct {
    int mode, code;
  } settings[] = {
      {kVoiceClassic, kVoiceClassic}, {kVoiceClassic, 7}, {kVoiceClassic, -1}, {kVoicePoly, kVoicePoly}};
  for (const auto& setting : settings) {
    SCOPED_TRACE(setting.code);
    PoolRig changed(setting.mode), kept(setting.mode);
    for (PoolRig* rig : {&changed, &kept}) {
      for (int note : {60, 64}) rig->notes.NoteOn(note, 100);
      rig->Render(1000);
    }
    changed.engine.SetVoiceMode(setting.code);
    changed.Render(2000);
    kept.Render(2000);
    ASSERT_GT(pool_test::Peak(kept.left, 1000, 2000), 0.05f);
    EXPECT_EQ(changed.left, kept.left);
  }
}

TEST(VoicePool, ClassicToPolyAfterANoteEndedIsHeard) {
  PoolRig rig(kVoiceClassic);
  rig.notes.NoteOn(60, 100);
  rig.Render(2048);
  rig.notes.NoteOff(60);
  rig.Render(2048);
  rig.engine.SetVoiceMode(kVoicePoly);
  rig.Render(512);
  rig.notes.NoteOn(64, 100);
  rig.MeasureFromHere();
  EXPECT_NEAR(rig.Measure(64), OneVoice(64), 0.1 * OneVoice(64));
}

// The panel's start leaves the classic voice sounding A4 with no key held; a change
// to poly and back must not bring it back.
TEST(VoicePool, PolyToClassicWithNoKeyHeldIsSilent) {
  PoolRig rig(kVoicePoly);
  rig.engine.NoteOn(69, 80);
  rig.Render(2048);
  rig.engine.SetVoiceMode(kVoiceClassic);
  rig.Render(4096);
  EXPECT_EQ(pool_test::Peak(rig.left, 0, rig.left.size()), 0.0f);
}

// Whatever comes in, every sample is finite and CC 120 leaves nothing sounding.
TEST(VoicePool, HostileEventsGiveFiniteSamplesAndAllSoundOffSilencesThem) {
  PoolRig rig;
  rig.engine.SetAmpRelease(10.0f);
  rig.engine.SetMaster(1.0f);
  rig.engine.SetOscLevel(1, 1.0f);
  rig.engine.SetOscWaveform(1, kWaveNoise);
  for (int note = 0; note < 128; ++note) rig.notes.NoteOn(note, 127);
  rig.Render(1000);
  std::mt19937 random(9);
  for (int i = 0; i < 3000; ++i) {
    const int note = static_cast<int>(random() % 128);
    switch (random() % 4) {
      case 0:
        rig.notes.PedalDown();
        break;
      case 1:
        rig.notes.PedalUp();
        break;
      case 2:
        rig.notes.NoteOn(note, 1 + static_cast<int>(random() % 127));
        break;
      default:
        rig.notes.NoteOff(note);
        break;
    }
    rig.Render(1 + static_cast<int>(random() % 7));
  }
  for (size_t i = 0; i < rig.left.size(); ++i) {
    ASSERT_TRUE(std::isfinite(rig.left[i]) && std::isfinite(rig.right[i])) << "frame " << i;
    ASSERT_LE(std::fabs(rig.left[i]), 1.0f);
  }
  EXPECT_GT(pool_test::Peak(rig.left, rig.left.size() - 1000, 1000), 0.1f) << "the storm sounds";
  rig.notes.PedalDown();
  rig.notes.AllSoundOff();
  rig.Render(kFadeFrames);
  const size_t silentFrom = rig.left.size();
  rig.Render(4096);
  EXPECT_EQ(pool_test::Peak(rig.left, silentFrom, 4096), 0.0f);
  EXPECT_EQ(pool_test::Peak(rig.right, silentFrom, 4096), 0.0f);
}

// A sound that uses everything a split could disturb: both oscillators (one noise),
// the shared LFO on the pitch drawing Sample and hold, the envelope, notes and the
// pedal at frames inside blocks.
void Sound(PoolRig& rig) {
  rig.engine.SetOscLevel(1, 0.5f);
  rig.engine.SetOscWaveform(0, kWaveSawtooth);
  rig.engine.SetOscWaveform(1, kWaveNoise);
  rig.engine.SetAmpAttack(0.01f);
  rig.engine.SetAmpDecay(0.05f);
  rig.engine.SetAmpSustain(0.5f);
  rig.engine.SetAmpRelease(0.03f);
  rig.engine.SetLfoWaveform(kLfoSampleAndHold);
  rig.engine.SetLfoDestination(kLfoToFrequency);
  rig.engine.SetLfoRate(30.0f);
  rig.engine.SetLfoDepth(1.0f);
  rig.engine.SetMaster(0.3f);
}

struct TimedStep {
  int frame;
  const char* step;
};

const std::vector<TimedStep> kTimedSteps = {
    {0, "on 60"},     {301, "on 64"},  {777, "down"},    {1200, "off 60"},    {1201, "off 64"},
    {2000, "on 67"},  {2600, "up"},    {3001, "on 60"},  {3001, "on 72"},     {5000, "count 1"},
    {6000, "mode 2"}, {6100, "on 48"}, {7000, "off 48"}, {9000, "sound off"},
};

// Renders 10000 frames, the steps at their frames, the rest in pieces from `pieces`.
std::vector<float> RenderTimed(uint32_t seed, const std::vector<int>& pieces) {
  PoolRig rig;
  rig.engine.SeedRandomForTest(seed);
  Sound(rig);
  size_t next = 0;
  size_t piece = 0;
  int frame = 0;
  while (frame < 10000) {
    while (next < kTimedSteps.size() && kTimedSteps[next].frame == frame) Play(rig, kTimedSteps[next++].step);
    const int toStep = next < kTimedSteps.size() ? kTimedSteps[next].frame - frame : 10000 - frame;
    const int n = std::min(toStep, pieces[piece++ % pieces.size()]);
    rig.Render(n, n);
    frame += n;
  }
  return rig.left;
}

TEST(VoicePool, TheSamplesDoNotDependOnWhereARenderIsSplit) {
  const std::vector<float> whole = RenderTimed(4, {10000});
  std::mt19937 random(2);
  std::vector<int> pieces;
  for (int i = 0; i < 200; ++i) pieces.push_back(1 + static_cast<int>(random() % 700));
  EXPECT_EQ(RenderTimed(4, pieces), whole);
  EXPECT_EQ(RenderTimed(4, {1, 255, 256, 257, 3}), whole);
}

TEST(VoicePool, TheSeedAloneDecidesNoiseAndSampleAndHold) {
  const std::vector<float> first = RenderTimed(4, {256});
  EXPECT_EQ(RenderTimed(4, {256}), first);
  EXPECT_NE(RenderTimed(5, {256}), first);
}

// Square at 10 Hz, depth 1: the value is -0.5 for the first half of each period and
// +0.5 for the second. A note struck half a period in finds the LFO where time put it.
TEST(VoicePool, OneLfoForEveryVoiceStepsWhetherOrNotAVoiceSounds) {
  constexpr int kHalf = kRate / 20;
  PoolRig rig;
  rig.engine.SetLfoWaveform(kLfoSquare);
  rig.engine.SetLfoRate(10.0f);
  rig.engine.SetLfoDepth(1.0f);
  rig.engine.SetLfoDestination(kLfoToAmplitude);
  rig.Render(kHalf);
  rig.notes.NoteOn(69, 100);
  rig.Render(2 * kHalf);
  const double high = pool_test::ToneAmplitude(rig.left, kHalf + 400, kHalf - 800, 440.0);
  const double low = pool_test::ToneAmplitude(rig.left, 2 * kHalf + 400, kHalf - 800, 440.0);
  EXPECT_NEAR(high / low, 3.0, 0.05) << "gain factors (0.5 + 1) / 2 and (-0.5 + 1) / 2";

  // On the pitch: +-0.5 is +-1 semitone, for a voice struck while the LFO was low.
  PoolRig pitch;
  pitch.engine.SetLfoWaveform(kLfoSquare);
  pitch.engine.SetLfoRate(10.0f);
  pitch.engine.SetLfoDepth(1.0f);
  pitch.engine.SetLfoDestination(kLfoToFrequency);
  pitch.Render(kHalf / 2);
  pitch.notes.NoteOn(69, 100);
  pitch.Render(2 * kHalf);
  EXPECT_GT(pool_test::ToneAmplitude(pitch.left, kHalf / 2 + 200, kHalf / 2 - 400, pool_test::NoteHz(68)),
            0.5 * OneVoice(68));
  EXPECT_GT(pool_test::ToneAmplitude(pitch.left, kHalf + 200, kHalf - 400, pool_test::NoteHz(70)),
            0.5 * OneVoice(70));
}

// The CC 7 level and the master scale the sum of the voices, exactly.
TEST(VoicePool, TheLevelAndTheMasterScaleEveryVoice) {
  PoolRig full, level, master;
  level.notes.Level(0.5f);
  master.engine.SetMaster(0.5f);
  for (PoolRig* rig : {&full, &level, &master}) {
    for (int note : {60, 64, 67}) rig->notes.NoteOn(note, 100);
    rig->Render(4096);
  }
  ASSERT_GT(pool_test::Peak(full.left, 0, 4096), 0.1f);
  for (size_t i = 0; i < full.left.size(); ++i) {
    ASSERT_EQ(level.left[i], full.left[i] * 0.5f) << i;
    ASSERT_EQ(master.left[i], full.left[i] * 0.5f) << i;
  }
}

}  // namespace
