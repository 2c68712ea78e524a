// The panel follows what MIDI does to the engine: the note rules play g_synth and
// the panel moves the matching controls, quietly, without calling the engine back.
#include <gtest/gtest.h>

#include <vector>

#include "midi/note_rules.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"

namespace {

// Bridges the plain function pointer and untyped pointer the panel is given to a NoteRules object.
// The cast is unchecked, so the pointer registered with it must be the address of a NoteRules and
// nothing else.
unsigned TakeChanges(void* rules) { return static_cast<NoteRules*>(rules)->TakeChanges(); }

// Takes the bytes by value so a test can write a message as a braced list; the buffer lives only
// until OnMessage returns.
void Send(NoteRules& rules, std::vector<unsigned char> message) {
  rules.OnMessage(message.data(), static_cast<int>(message.size()));
}

// The rules are a member, so each test starts with no held notes or bend, and they outlive the
// panel, which keeps their address while it runs.
class FollowTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
  NoteRules m_rules{g_synth};
};

TEST_F(FollowTest, NotesBendsAndControllersMoveTheirControls) {
  RunPanelPrepared([&](CQuilletDlg& panel) { panel.FollowEngineChanges(&TakeChanges, &m_rules); },
                   [&](CQuilletDlg& panel) {
                     // A step gives the whole expected display, so a control that should have
                     // stayed put is checked too. Volume and LFO depth are slider positions, where
                     // 0 is the loudest or deepest.
                     struct Step {
                       const char* name;
                       std::vector<unsigned char> message;
                       int pitch;          // slider position
                       const char* shown;  // readout
                       int volume;
                       int lfoDepth;
                     };
                     // The steps build on each other. The bend stays in force for note 127, giving
                     // 14079 Hz until it is centred, and level 64 keeps the volume slider at 49
                     // for later notes. Above 1000 Hz the slider stays at its end while the
                     // readout goes on showing the true frequency.
                     const Step kSteps[] = {
                         {"note 72 at 127", {0x90, 72, 127}, 523, "523 Hz", 0, 100},
                         {"bend up", {0xE0, 0x7F, 0x7F}, 587, "587 Hz", 0, 100},
                         {"level 64", {0xB0, 7, 64}, 587, "587 Hz", 49, 100},
                         {"modulation 127", {0xB1, 1, 127}, 587, "587 Hz", 49, 0},
                         {"note 127, bent, above the slider", {0x90, 127, 127}, 1000, "14079 Hz", 49, 0},
                         {"bend centred", {0xE0, 0x00, 0x40}, 1000, "12543 Hz", 49, 0},
                         // 8 Hz lies below the slider's floor: had the quiet move reached the
                         // handler, the engine would hold 10 Hz.
                         {"note 0, below the floor", {0x90, 0, 127}, 8, "8 Hz", 49, 0},
                         {"all notes off", {0xB0, 123, 0}, 8, "8 Hz", 100, 0},
                     };
                     for (const Step& step : kSteps) {
                       SCOPED_TRACE(step.name);
                       Send(m_rules, step.message);
                       // Send changes only the engine; the panel catches up later, so the check
                       // polls. All four values must match at the same moment, and each step
                       // settles before the next message goes out.
                       EXPECT_TRUE(WaitUntil(
                           [&] {
                             return SliderPos(panel, kIdPitch) == step.pitch &&
                                    ItemText(panel, kIdFrequencyReadout) == step.shown &&
                                    SliderPos(panel, kIdVolume) == step.volume &&
                                    SliderPos(panel, kIdLfoDepth) == step.lfoDepth;
                           },
                           5000))
                           << "pitch " << SliderPos(panel, kIdPitch) << ", readout "
                           << ItemText(panel, kIdFrequencyReadout) << ", volume "
                           << SliderPos(panel, kIdVolume) << ", LFO depth " << SliderPos(panel, kIdLfoDepth);
                     }
                     EXPECT_EQ(g_synth.GetFrequency(), 8);
                     // A hand movement still works as before, and the next note replaces it.
                     MoveSliderTo(panel, kIdVolume, 20);
                     EXPECT_FLOAT_EQ(g_synth.GetVolume(), 0.8f);
                     // Level 64 and the centred bend still hold, so the volume slider returns from
                     // 20 to 49 and note 69 reads exactly 440 Hz.
                     Send(m_rules, {0x90, 69, 127});
                     EXPECT_TRUE(WaitUntil([&] { return SliderPos(panel, kIdVolume) == 49; }, 5000));
                     EXPECT_EQ(ItemText(panel, kIdFrequencyReadout), "440 Hz");
                     panel.EndDialog(IDCANCEL);
                   });
}

}  // namespace
