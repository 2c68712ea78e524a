// The note rules playing the voice pool: through the engine's queue (the program's
// way) the samples are those of direct calls (the plugin's and the renderer's), with
// every event on its frame; keys held at Start sound; the pedal and the ending
// controllers mean in the new modes what they should; and the classic voice plays
// exactly what it played with its own sink alone, whatever controllers arrive.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/classic_note_sink.h"
#include "engine/parameters.h"
#include "midi/note_rules.h"
#include "midi/render_at_events.h"
#include "tests/midi/midi_messages.h"
#include "tests/support/pool_rig.h"

namespace {

using namespace midi_messages;
using pool_test::OneVoice;
using pool_test::PoolRig;

constexpr int kBlock = 256;

struct TimedMessage {
  uint32_t frame;  // from the start of the render
  Message message;
};

// Renders `blocks` blocks of the rig's engine, each message applied through the
// rules at its frame, onto the rig's recording.
void Play(PoolRig& rig, NoteRules& rules, const std::vector<TimedMessage>& messages, int blocks) {
  std::vector<float> a(kBlock), b(kBlock);
  size_t next = 0;
  for (int block = 0; block < blocks; ++block) {
    const uint32_t start = static_cast<uint32_t>(block) * kBlock;
    RenderAtMidiEvents(rig.engine, rules, a.data(), b.data(), kBlock, [&](TimedMidiMessage* m) {
      if (next == messages.size() || messages[next].frame >= start + kBlock) return false;
      const Message& bytes = messages[next].message;
      *m = {messages[next++].frame - start, bytes.data(), static_cast<int>(bytes.size())};
      return true;
    });
    rig.left.insert(rig.left.end(), a.begin(), a.end());
    rig.right.insert(rig.right.end(), b.begin(), b.end());
  }
}

const std::vector<TimedMessage> kChordWithPedal = {
    {0, On(60, 100)},    {37, On(64, 90)},   {300, Cc(64, 127)}, {301, Off(60)},     {555, On(67, 80)},
    {556, Bend(12000)},  {800, Off(64)},     {1023, Cc(7, 64)},  {1024, Off(67)},    {1300, Cc(64, 0)},
    {1500, On(72, 127)}, {1700, Bend(8192)}, {2047, Off(72)},    {2100, On(72, 60)}, {2600, Cc(120, 0)},
};

TEST(PoolThroughTheRules, TheQueueGivesTheDirectCallsSamplesWithEveryEventOnItsFrame) {
  PoolRig direct, queued;
  NoteRules directRules(direct.engine);
  NoteRules queuedRules(queued.engine, NoteRules::PoolCalls::kQueued);
  queued.engine.PoolNoteQueue().Start();
  Play(direct, directRules, kChordWithPedal, 12);
  Play(queued, queuedRules, kChordWithPedal, 12);
  ASSERT_GT(pool_test::Peak(direct.left, 0, 2048), 0.1f);
  EXPECT_EQ(queued.left, direct.left);
  EXPECT_EQ(queued.right, direct.right);
}

TEST(PoolThroughTheRules, KeysHeldAtStartSoundAndKeysReleasedWhileStoppedDoNot) {
  PoolRig rig;
  NoteRules rules(rig.engine, NoteRules::PoolCalls::kQueued);
  Send(rules, {On(60, 100), On(64, 100)});
  rig.engine.PoolNoteQueue().Start();
  rig.MeasureFromHere();
  for (int note : {60, 64}) EXPECT_NEAR(rig.Measure(note), OneVoice(note), 0.1 * OneVoice(note));
  rig.engine.PoolNoteQueue().Stop();
  Send(rules, {Off(60), Off(64)});
  rig.engine.PoolNoteQueue().Start();
  rig.Render(pool_test::kFadeFrames);
  rig.MeasureFromHere();
  for (int note : {60, 64}) EXPECT_LT(rig.Measure(note), 0.01 * OneVoice(note));
}

// Steps: a message, or a wait of some frames (an empty message).
struct Step {
  Message message;
  int wait = 0;
};

struct ControllerCase {
  const char* name;
  std::vector<Step> steps;
  bool sounds;  // note 60 at the end
};

void PrintTo(const ControllerCase& c, std::ostream* os) { *os << c.name; }

const Step kWait{{}, 1000};

const ControllerCase kControllerCases[] = {
    {"PedalHoldsAReleasedKey", {{Cc(64, 127)}, {On(60, 100)}, kWait, {Off(60)}, kWait}, true},
    {"BelowSixtyFourIsNoPedal", {{Cc(64, 63)}, {On(60, 100)}, kWait, {Off(60)}, kWait}, false},
    {"LiftingThePedalReleases", {{Cc(64, 127)}, {On(60, 100)}, kWait, {Off(60)}, kWait, {Cc(64, 0)}}, false},
    {"AllNotesOffLeavesASustainedKey", {{Cc(64, 127)}, {On(60, 100)}, kWait, {Cc(123, 0)}, kWait}, true},
    {"AllNotesOffReleasesWithoutThePedal", {{On(60, 100)}, kWait, {Cc(123, 0)}}, false},
    {"AllSoundOffSilencesASustainedKey", {{Cc(64, 127)}, {On(60, 100)}, kWait, {Cc(120, 0)}}, false},
    {"ResetAllControllersLiftsThePedal",
     {{Cc(64, 127)}, {Cc(121, 0)}, {On(60, 100)}, kWait, {Off(60)}, kWait},
     false},
    {"SystemResetLiftsThePedal", {{Cc(64, 127)}, {{0xFF}}, {On(60, 100)}, kWait, {Off(60)}, kWait}, false},
};

class PoolControllers : public testing::TestWithParam<ControllerCase> {};

TEST_P(PoolControllers, MeanInTheNewModesWhatTheRulesSay) {
  PoolRig rig;
  NoteRules rules(rig.engine);
  for (const Step& step : GetParam().steps) {
    if (step.message.empty()) {
      rig.Render(step.wait);
    } else {
      Send(rules, {step.message});
    }
  }
  rig.Render(pool_test::kTailFrames + pool_test::kFadeFrames);
  rig.MeasureFromHere();
  if (GetParam().sounds) {
    EXPECT_NEAR(rig.Measure(60), OneVoice(60), 0.1 * OneVoice(60));
  } else {
    EXPECT_LT(rig.Measure(60), 0.01 * OneVoice(60));
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, PoolControllers, testing::ValuesIn(kControllerCases),
                         [](const testing::TestParamInfo<ControllerCase>& info) { return info.param.name; });

TEST(PoolThroughTheRules, ALearnedPedalControllerIsNoPedal) {
  PoolRig rig;
  NoteRules rules(rig.engine);
  rules.SetControllerHook([](void*, int controller, int) { return controller == 64; }, nullptr);
  Send(rules, {Cc(64, 127), On(60, 100)});
  rig.Render(1000);
  Send(rules, {Off(60)});
  rig.Render(pool_test::kTailFrames + pool_test::kFadeFrames);
  rig.MeasureFromHere();
  EXPECT_LT(rig.Measure(60), 0.01 * OneVoice(60));
}

// Two sounds for Program Change 0 and 1: the classic voice's whole sound changes.
std::vector<std::optional<SoundValues>> TwoPrograms() {
  PoolRig a(kVoiceClassic), b(kVoiceClassic);
  b.engine.SetOscWaveform(0, kWavePwm);
  b.engine.SetOscLevel(1, 0.7f);
  b.engine.SetLfoDestination(kLfoToFrequency);
  b.engine.SetLfoRate(3.0f);
  b.engine.SetLfoDepth(0.4f);
  return {CaptureSoundValues(a.engine), CaptureSoundValues(b.engine)};
}

const std::vector<TimedMessage> kClassicInput = {
    {0, On(57, 100)},    {100, Cc(64, 127)}, {250, Off(57)},     {256, On(60, 90)},  {300, {0xC0, 1}},
    {512, Cc(64, 0)},    {700, {0xC0, 0}},   {768, On(64, 80)},  {800, Cc(123, 0)},  {1024, On(62, 100)},
    {1100, Cc(64, 127)}, {1200, {0xC0, 1}},  {1300, Cc(121, 0)}, {1400, On(65, 70)}, {1500, Cc(120, 0)},
    {1600, On(67, 127)}, {1700, Cc(64, 0)},  {1800, {0xC0, 0}},  {2000, Off(67)},    {2100, On(69, 100)},
};

TEST(PoolThroughTheRules, TheClassicVoiceIsWhatItsOwnSinkAlonePlays) {
  const auto programs = TwoPrograms();
  PoolRig both(kVoiceClassic), alone(kVoiceClassic);
  NoteRules bothRules(both.engine);
  ClassicNoteSink classic(alone.engine);
  NoteRules aloneRules(alone.engine, classic);
  for (NoteRules* rules : {&bothRules, &aloneRules}) rules->SetPrograms(programs);
  Play(both, bothRules, kClassicInput, 12);
  Play(alone, aloneRules, kClassicInput, 12);
  ASSERT_GT(pool_test::Peak(alone.left, 0, 2048), 0.1f);
  EXPECT_EQ(both.left, alone.left);
  EXPECT_EQ(both.right, alone.right);
}

}  // namespace
