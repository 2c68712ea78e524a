// The voice allocator's choices: each case plays a sequence of events and names the
// decisions each one must give, written as "kind voice note" and joined by "; ".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/voice_allocator.h"

namespace {

// Each test feeds short written events to a voice allocator and compares the decisions it returns,
// turned back into text, with an expected string. ExpectDecisions builds one allocator per case
// and runs its steps in order: Play turns the event text into a call, and Describe turns the
// result into words. The allocator keeps its state from step to step, so an expected string
// depends on the events before it in the same case and steps cannot be reordered freely. The tests
// that need all voices at once or a key's velocity call the allocator directly.
constexpr const char* kKindNames[] = {"start", "steal", "reuse", "retrigger", "pitch", "release", "fade"};

// Decisions are joined in the order given, so a comparison checks their order as well as their
// content. No decisions give an empty string, which is how a step says that an event changes
// nothing. Velocity is left out of the text.
std::string Describe(const VoiceDecisions& decisions) {
  std::string text;
  for (const VoiceDecision& decision : decisions) {
    if (!text.empty()) text += "; ";
    // The kind indexes kKindNames directly, so the names must stand in the numeric order of the
    // kinds. A kind added without a name in its place would print the wrong word or read past the
    // array.
    text += std::string(kKindNames[decision.kind]) + " " + std::to_string(decision.voice) + " " +
            std::to_string(decision.note);
  }
  return text;
}

// "on N", "off N", "down", "up", "notes off", "sound off", "reset", "count N", "ended V".
VoiceDecisions Play(VoiceAllocator& allocator, const std::string& event) {
  int value = 0;
  // sscanf gives 1 only when the literal text matches and a number follows, so "off 60" fails here
  // at its second letter and falls through to the next pattern. A negative number parses too,
  // which lets "off -1" reach the allocator.
  if (std::sscanf(event.c_str(), "on %d", &value) == 1) return allocator.NoteOn(value, 100);
  if (std::sscanf(event.c_str(), "off %d", &value) == 1) return allocator.NoteOff(value);
  if (std::sscanf(event.c_str(), "count %d", &value) == 1) return allocator.SetVoiceCount(value);
  if (std::sscanf(event.c_str(), "ended %d", &value) == 1) {
    // This event yields no decisions to compare; its effect shows only in which voice a later note
    // gets.
    allocator.ReleaseEnded(value);
    return {};
  }
  if (event == "down") return allocator.PedalDown();
  if (event == "up") return allocator.PedalUp();
  if (event == "notes off") return allocator.AllNotesOff();
  if (event == "sound off") return allocator.AllSoundOff();
  if (event == "reset") return allocator.Reset();
  // The empty result returned next would match a step that expects nothing, so a mistyped event
  // has to be reported here.
  ADD_FAILURE() << "no such event: " << event;
  return {};
}

struct Case {
  const char* name;
  VoiceMode mode;
  int voiceCount;
  std::vector<std::pair<const char*, const char*>> steps;  // event, its decisions
};

void ExpectDecisions(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new allocator for each case keeps held keys, pedal and voice ages from leaking into the
    // next one.
    VoiceAllocator allocator(c.mode, c.voiceCount);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const auto& [event, expected] = c.steps[i];
      // A mismatch does not stop the case, and later steps then run from an unexpected state, so
      // read the first failure of a case first.
      EXPECT_EQ(Describe(Play(allocator, event)), expected) << c.name << ", step " << i << ": " << event;
    }
  }
}

constexpr VoiceMode kPoly = VoiceMode::kPoly;
constexpr VoiceMode kMono = VoiceMode::kMono;
constexpr VoiceMode kLegato = VoiceMode::kLegato;

TEST(VoiceAllocator, PolyTakesTheSameNoteThenAFreeVoiceThenTheEarliestReleaseThenTheEarliestHeld) {
  // Age counts from the latest strike, not the first. With 60, 62 and 64 in voices 0 to 2, 65
  // steals voice 0 and striking 62 again makes voice 1 the newest, so 67 takes voice 2 and 69
  // takes voice 0. Releases are ordered by when they began: 62 let go before 60 gives up voice 1
  // before voice 0. Voices released by one event share an age, and the lowest number goes first.
  ExpectDecisions({
      {"free voices, lowest first", kPoly, 16, {{"on 60", "start 0 60"}, {"on 64", "start 1 64"}}},
      {"the same note held again",
       kPoly,
       16,
       {{"on 60", "start 0 60"}, {"on 64", "start 1 64"}, {"on 60", "reuse 0 60"}}},
      {"the same note in release, before a free voice",
       kPoly,
       16,
       {{"on 60", "start 0 60"}, {"off 60", "release 0 60"}, {"on 60", "reuse 0 60"}}},
      {"the same note sustained",
       kPoly,
       16,
       {{"down", ""},
        {"on 60", "start 0 60"},
        {"off 60", ""},
        {"on 60", "reuse 0 60"},
        {"up", ""},
        {"off 60", "release 0 60"}}},
      {"a free voice before a release",
       kPoly,
       2,
       {{"on 60", "start 0 60"}, {"off 60", "release 0 60"}, {"on 64", "start 1 64"}}},
      {"the earliest release, not the lowest voice",
       kPoly,
       3,
       {{"on 60", "start 0 60"},
        {"on 62", "start 1 62"},
        {"on 64", "start 2 64"},
        {"off 62", "release 1 62"},
        {"off 60", "release 0 60"},
        {"on 65", "steal 1 65"},
        {"on 67", "steal 0 67"},
        {"on 69", "steal 2 69"}}},
      {"an ended release is a free voice",
       kPoly,
       2,
       {{"on 60", "start 0 60"},
        {"on 62", "start 1 62"},
        {"off 60", "release 0 60"},
        {"off 62", "release 1 62"},
        {"ended 1", ""},
        {"on 64", "start 1 64"}}},
      {"a voice struck again is no release that ends",
       kPoly,
       2,
       {{"on 60", "start 0 60"},
        {"off 60", "release 0 60"},
        {"on 60", "reuse 0 60"},
        {"ended 0", ""},
        {"on 62", "start 1 62"},
        {"on 64", "steal 0 64"}}},
      {"the earliest held; a reuse starts a voice anew",
       kPoly,
       3,
       {{"on 60", "start 0 60"},
        {"on 62", "start 1 62"},
        {"on 64", "start 2 64"},
        {"on 65", "steal 0 65"},
        {"on 62", "reuse 1 62"},
        {"on 67", "steal 2 67"},
        {"on 69", "steal 0 69"}}},
      {"a release before a sustained voice, a sustained before a held one",
       kPoly,
       3,
       {{"on 60", "start 0 60"},
        {"on 62", "start 1 62"},
        {"on 64", "start 2 64"},
        {"off 64", "release 2 64"},
        {"down", ""},
        {"off 62", ""},
        {"on 65", "steal 2 65"},
        {"on 67", "steal 1 67"}}},
      {"ties, released by one pedal lift, go to the lowest voice",
       kPoly,
       3,
       {{"down", ""},
        {"on 64", "start 0 64"},
        {"on 62", "start 1 62"},
        {"on 60", "start 2 60"},
        {"off 60", ""},
        {"off 62", ""},
        {"off 64", ""},
        {"up", "release 0 64; release 1 62; release 2 60"},
        {"on 65", "steal 0 65"}}},
      {"ties, released by all notes off",
       kPoly,
       2,
       {{"on 62", "start 0 62"},
        {"on 60", "start 1 60"},
        {"notes off", "release 0 62; release 1 60"},
        {"on 64", "steal 0 64"}}},
      {"a note off for a key up or stolen, and a note out of range, do nothing",
       kPoly,
       1,
       {{"on 60", "start 0 60"},
        {"on 62", "steal 0 62"},
        {"off 60", ""},
        {"off 61", ""},
        {"on 128", ""},
        {"off -1", ""},
        {"off 62", "release 0 62"}}},
  });
}

TEST(VoiceAllocator, ThirtyThreeNotesIntoThirtyTwoVoicesStealTheEarliest) {
  VoiceAllocator allocator(kPoly, kMaxVoices);
  for (int note = 0; note < kMaxVoices; ++note) {
    // The steps below rely on note n sitting in voice n, so a wrong start ends the test here.
    ASSERT_EQ(Describe(allocator.NoteOn(note, 100)),
              "start " + std::to_string(note) + " " + std::to_string(note));
  }
  // With 32 voices holding notes 0 to 31, note 32 is the first without a free voice.
  EXPECT_EQ(Describe(allocator.NoteOn(32, 100)), "steal 0 32");
  EXPECT_EQ(Describe(allocator.NoteOn(33, 100)), "steal 1 33");
  EXPECT_EQ(Describe(allocator.NoteOff(5)), "release 5 5");
  EXPECT_EQ(Describe(allocator.NoteOn(34, 100)), "steal 5 34") << "a release goes before the earliest held";

  // Note 34 has taken the released voice 5, so every voice is held again and each must appear in
  // this release.
  const VoiceDecisions released = allocator.AllNotesOff();
  ASSERT_EQ(released.count, kMaxVoices) << "every voice in one event's decisions";
  for (const VoiceDecision& decision : released) {
    EXPECT_EQ(decision.kind, VoiceDecision::kRelease);
    EXPECT_EQ(allocator.Voice(decision.voice).phase, VoiceState::kReleasing);
  }
}

TEST(VoiceAllocator, ALowerVoiceCountFadesTheVoicesBeyondItLatestStartedFirst) {
  // Fades follow the latest strike, whether a voice is held or releasing: 62 was struck again
  // after 65, so voice 1 fades before voices 3 and 2. A faded key is forgotten, hence the empty
  // "off 62". Raising the count gives no decision but makes voices available again, so 69 starts
  // in voice 1. A count of 0 acts as 1.
  ExpectDecisions({
      {"held and releasing voices beyond the count",
       kPoly,
       16,
       {{"on 60", "start 0 60"},
        {"on 62", "start 1 62"},
        {"on 64", "start 2 64"},
        {"on 65", "start 3 65"},
        {"off 62", "release 1 62"},
        {"on 62", "reuse 1 62"},
        {"off 64", "release 2 64"},
        {"count 1", "fade 1 62; fade 3 65; fade 2 64"},
        {"off 62", ""},
        {"on 67", "steal 0 67"},
        {"count 4", ""},
        {"on 69", "start 1 69"}}},
      {"clamped to one voice and to 32",
       kPoly,
       2,
       {{"on 60", "start 0 60"},
        {"on 62", "start 1 62"},
        {"count 0", "fade 1 62"},
        {"count 99", ""},
        {"on 64", "start 1 64"}}},
      {"mono keeps its one voice",
       kMono,
       16,
       {{"on 60", "start 0 60"}, {"count 1", ""}, {"on 62", "retrigger 0 62"}}},
  });
}

TEST(VoiceAllocator, MonoPlaysTheLatestHeldKeyAndRetriggersOnEveryNote) {
  // Letting go of the sounding key returns to the latest key still down; letting go of another
  // only drops it from the held keys. So after "off 67" returns to 64 and "off 60" passes
  // silently, "off 64" has nothing to return to and releases. The voice is retriggered while its
  // release still runs, and starts afresh only once that has ended.
  ExpectDecisions({
      {"a held stack and its returns",
       kMono,
       16,
       {{"on 60", "start 0 60"},
        {"on 64", "retrigger 0 64"},
        {"on 67", "retrigger 0 67"},
        {"off 67", "retrigger 0 64"},
        {"off 60", ""},
        {"off 64", "release 0 64"},
        {"on 62", "retrigger 0 62"},
        {"off 62", "release 0 62"},
        {"ended 0", ""},
        {"on 65", "start 0 65"}}},
      {"a key struck again while held is the latest",
       kMono,
       16,
       {{"on 60", "start 0 60"},
        {"on 64", "retrigger 0 64"},
        {"on 60", "retrigger 0 60"},
        {"off 60", "retrigger 0 64"},
        {"off 64", "release 0 64"}}},
  });
}

TEST(VoiceAllocator, LegatoChangesPitchWhileAKeyIsHeldAndRetriggersOtherwise) {
  // What counts is a key still down, not a voice still sounding: 62 arrives during the release of
  // 60 and retriggers, while 65 arrives with 62 held and only moves the pitch.
  ExpectDecisions({
      {"a held stack and its returns",
       kLegato,
       16,
       {{"on 60", "start 0 60"},
        {"on 64", "pitch 0 64"},
        {"on 67", "pitch 0 67"},
        {"off 64", ""},
        {"off 67", "pitch 0 60"},
        {"off 60", "release 0 60"},
        {"on 62", "retrigger 0 62"},
        {"on 65", "pitch 0 65"}}},
  });
}

TEST(VoiceAllocator, ThePedalKeepsReleasedKeysSoundingUntilItLifts) {
  // All notes off under the pedal lets the keys up but leaves their voices to the lift. All sound
  // off frees the voices at once yet leaves the pedal down, so 62 afterwards sustains until "up";
  // reset lifts the pedal as well, so there 62 releases immediately. In mono, a key still held
  // wins over sustaining the one let go: "off 64" returns to 60. In legato, a sustained key does
  // not count as held, so 64 retriggers.
  ExpectDecisions({
      {"released keys sustain; the lift releases those up",
       kPoly,
       16,
       {{"down", ""},
        {"on 60", "start 0 60"},
        {"on 64", "start 1 64"},
        {"on 67", "start 2 67"},
        {"off 60", ""},
        {"off 67", ""},
        {"up", "release 0 60; release 2 67"},
        {"off 64", "release 1 64"}}},
      {"all notes off sustains while the pedal is down",
       kPoly,
       16,
       {{"on 60", "start 0 60"},
        {"down", ""},
        {"on 64", "start 1 64"},
        {"notes off", ""},
        {"off 60", ""},
        {"up", "release 0 60; release 1 64"}}},
      {"all sound off fades every voice, latest first, and forgets the keys",
       kPoly,
       16,
       {{"on 60", "start 0 60"},
        {"on 64", "start 1 64"},
        {"off 64", "release 1 64"},
        {"down", ""},
        {"on 67", "start 2 67"},
        {"off 67", ""},
        {"sound off", "fade 2 67; fade 1 64; fade 0 60"},
        {"off 60", ""},
        {"on 62", "start 0 62"},
        {"off 62", ""},
        {"up", "release 0 62"}}},
      {"reset fades and lifts the pedal",
       kPoly,
       16,
       {{"down", ""},
        {"on 60", "start 0 60"},
        {"reset", "fade 0 60"},
        {"on 62", "start 0 62"},
        {"off 62", "release 0 62"}}},
      {"mono: sustained until the lift, a new key retriggers",
       kMono,
       16,
       {{"down", ""},
        {"on 60", "start 0 60"},
        {"off 60", ""},
        {"on 64", "retrigger 0 64"},
        {"off 64", ""},
        {"up", "release 0 64"}}},
      {"mono: a return to a held key goes on under the pedal",
       kMono,
       16,
       {{"on 60", "start 0 60"},
        {"on 64", "retrigger 0 64"},
        {"down", ""},
        {"off 64", "retrigger 0 60"},
        {"off 60", ""},
        {"up", "release 0 60"}}},
      {"legato: a key struck while sustained with none held retriggers",
       kLegato,
       16,
       {{"down", ""},
        {"on 60", "start 0 60"},
        {"off 60", ""},
        {"on 64", "retrigger 0 64"},
        {"on 67", "pitch 0 67"}}},
  });
}

TEST(VoiceAllocator, ADecisionCarriesTheVelocityOfTheKeyItSounds) {
  VoiceAllocator mono(kMono);
  // Velocity is read from the decision itself because Describe omits it and Play strikes each key
  // at 100.
  EXPECT_EQ(mono.NoteOn(60, 30).items[0].velocity, 30);
  EXPECT_EQ(mono.NoteOn(64, 90).items[0].velocity, 90);
  const VoiceDecisions back = mono.NoteOff(64);
  // Checking the text first also proves that there is a decision to read before items[0] is used.
  ASSERT_EQ(Describe(back), "retrigger 0 60");
  EXPECT_EQ(back.items[0].velocity, 30) << "a return sounds at the velocity its key was struck with";
}

}  // namespace
