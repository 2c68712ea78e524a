// The Voice section: each of its sliders lands in the engine as its position maps
// (the envelope's times by their own mapping), the mode greys what it does not hear
// however it was chosen, the output volume moves the mode's own level, and the
// keyboard reaches the section in template order.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <functional>
#include <vector>

#include "engine/engine_changes.h"
#include "engine/waveform_codes.h"
#include "panel/learnable_controls.h"
#include "panel/midi_learn.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"

namespace {

class VoiceSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
};

constexpr int kVoiceSliders[] = {kIdVoiceCount, kIdAmpAttack,   kIdAmpDecay, kIdAmpSustain,
                                 kIdAmpRelease, kIdAmpVelocity, kIdOsc2Tune, kIdTuningReference};
constexpr int kClassicOnly[] = {kIdPitch, kIdCoarseTuning, kIdFineTuning};
constexpr int kModeButtons[] = {kIdVoiceClassic, kIdVoicePoly, kIdVoiceMono, kIdVoiceLegato};

float F(double x) { return static_cast<float>(x); }

// What another front end changed, as the panel's follow timer takes it.
unsigned s_changes = 0;
unsigned TakeChanges(void*) {
  const unsigned changes = s_changes;
  s_changes = 0;
  return changes;
}

// As RunPanelSteps, with `before` called on the panel before its run.
void RunPreparedSteps(const std::function<void(CQuilletDlg&)>& before,
                      const std::function<void(CQuilletDlg&)>& steps) {
  RunPanelPrepared(before, [&](CQuilletDlg& panel) {
    steps(panel);
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(VoiceSectionTest, EachSliderMapsItsPositions) {
  struct Case {
    const char* name;
    int id;
    int position;
    std::function<float()> engineValue;
    float expected;
  };
  const auto attack = [] { return g_synth.GetAmpAttack(); };
  const Case kCases[] = {
      {"voices top", kIdVoiceCount, 0, [] { return F(g_synth.GetVoiceCount()); }, 32},
      {"voices 16", kIdVoiceCount, 16, [] { return F(g_synth.GetVoiceCount()); }, 16},
      {"voices bottom", kIdVoiceCount, 31, [] { return F(g_synth.GetVoiceCount()); }, 1},
      // 1 ms steps below 0.1 s, 10 ms to 1 s, 100 ms to 10 s.
      {"attack bottom", kIdAmpAttack, 280, attack, 0},
      {"attack 1 ms", kIdAmpAttack, 279, attack, F(0.001)},
      {"attack 99 ms", kIdAmpAttack, 181, attack, F(0.099)},
      {"attack 0.1 s", kIdAmpAttack, 180, attack, F(0.1)},
      {"attack 0.11 s", kIdAmpAttack, 179, attack, F(0.11)},
      {"attack 0.99 s", kIdAmpAttack, 91, attack, F(0.99)},
      {"attack 1 s", kIdAmpAttack, 90, attack, 1},
      {"attack 1.1 s", kIdAmpAttack, 89, attack, F(1.1)},
      {"attack top", kIdAmpAttack, 0, attack, 10},
      {"decay top", kIdAmpDecay, 0, [] { return g_synth.GetAmpDecay(); }, 10},
      {"decay 0.1 s", kIdAmpDecay, 180, [] { return g_synth.GetAmpDecay(); }, F(0.1)},
      {"release bottom", kIdAmpRelease, 280, [] { return g_synth.GetAmpRelease(); }, 0},
      {"release 0.3 s", kIdAmpRelease, 160, [] { return g_synth.GetAmpRelease(); }, F(0.3)},
      {"sustain top", kIdAmpSustain, 0, [] { return g_synth.GetAmpSustain(); }, 1},
      {"sustain 0.8", kIdAmpSustain, 20, [] { return g_synth.GetAmpSustain(); }, F(0.8)},
      {"sustain bottom", kIdAmpSustain, 100, [] { return g_synth.GetAmpSustain(); }, 0},
      {"velocity 0.37", kIdAmpVelocity, 63, [] { return g_synth.GetAmpVelocity(); }, F(0.37)},
      {"velocity bottom", kIdAmpVelocity, 100, [] { return g_synth.GetAmpVelocity(); }, 0},
      {"osc 2 tune top", kIdOsc2Tune, 0, [] { return g_synth.GetOsc2Tune(); }, 2400},
      {"osc 2 tune +1 cent", kIdOsc2Tune, 2399, [] { return g_synth.GetOsc2Tune(); }, 1},
      {"osc 2 tune -1 cent", kIdOsc2Tune, 2401, [] { return g_synth.GetOsc2Tune(); }, -1},
      {"osc 2 tune bottom", kIdOsc2Tune, 4800, [] { return g_synth.GetOsc2Tune(); }, -2400},
      {"A4 top", kIdTuningReference, 0, [] { return g_synth.GetTuningReference(); }, 480},
      {"A4 440.1", kIdTuningReference, 399, [] { return g_synth.GetTuningReference(); }, F(440.1)},
      {"A4 415", kIdTuningReference, 650, [] { return g_synth.GetTuningReference(); }, 415},
      {"A4 bottom", kIdTuningReference, 800, [] { return g_synth.GetTuningReference(); }, 400},
  };
  RunPanelSteps([&](CQuilletDlg& panel) {
    // The start's values, each at the position nearest it.
    EXPECT_EQ(SliderPos(panel, kIdVoiceCount), 16);
    EXPECT_EQ(SliderPos(panel, kIdAmpAttack), 275);
    EXPECT_EQ(SliderPos(panel, kIdAmpDecay), 160);
    EXPECT_EQ(SliderPos(panel, kIdAmpSustain), 20);
    EXPECT_EQ(SliderPos(panel, kIdAmpRelease), 160);
    EXPECT_EQ(SliderPos(panel, kIdAmpVelocity), 0);
    EXPECT_EQ(SliderPos(panel, kIdOsc2Tune), 2400);
    EXPECT_EQ(SliderPos(panel, kIdTuningReference), 400);
    Click(panel, kIdVoicePoly);
    ASSERT_EQ(g_synth.GetVoiceMode(), kVoicePoly);
    for (const Case& c : kCases) {
      MoveSliderTo(panel, c.id, c.position);
      EXPECT_EQ(c.engineValue(), c.expected) << c.name;
    }
  });
}

// What a screen reader hears of a slider's value is its readout, in the row's unit.
TEST_F(VoiceSectionTest, ASlidersValueIsReadInItsUnit) {
  RunPanelSteps([](CQuilletDlg& panel) {
    const struct {
      int id;
      const char* value;
    } kValues[] = {{kIdVoiceCount, "16"},    {kIdAmpAttack, "0.005 s"},       {kIdAmpDecay, "0.300 s"},
                   {kIdAmpSustain, "0.80"},  {kIdAmpRelease, "0.300 s"},      {kIdAmpVelocity, "1.00"},
                   {kIdOsc2Tune, "0 cents"}, {kIdTuningReference, "440.0 Hz"}};
    for (const auto& v : kValues) {
      QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(ItemWidget(panel, v.id));
      ASSERT_NE(slider, nullptr);
      EXPECT_EQ(slider->text(QAccessible::Value).toStdString(), v.value) << v.id;
      EXPECT_EQ(ItemText(panel, ReadoutId(v.id)), v.value) << v.id;
    }
  });
}

void ExpectGreyedFor(CWnd& panel, int mode) {
  const bool classic = mode == kVoiceClassic;
  for (int id : kVoiceSliders) EXPECT_EQ(IsEnabled(panel, id), !classic) << "slider " << id;
  for (int id : kClassicOnly) EXPECT_EQ(IsEnabled(panel, id), classic) << "control " << id;
  for (int id : kModeButtons) {
    EXPECT_TRUE(IsEnabled(panel, id)) << "button " << id;
    EXPECT_EQ(IsChecked(panel, id), id == kModeButtons[mode]) << "button " << id;
  }
  // The waveforms' own greying stays: both oscillators play PWM.
  EXPECT_FALSE(IsEnabled(panel, kIdOsc1PulseWidth));
  EXPECT_TRUE(IsEnabled(panel, kIdOsc1PwmRate));
}

TEST_F(VoiceSectionTest, EachModeGreysWhatItDoesNotHearByHandAndByAProgramChange) {
  RunPreparedSteps([](CQuilletDlg& panel) { panel.FollowEngineChanges(&TakeChanges, nullptr); },
                   [](CQuilletDlg& panel) {
                     SCOPED_TRACE("as the panel starts");
                     ExpectGreyedFor(panel, kVoiceClassic);
                     for (int mode : {kVoicePoly, kVoiceMono, kVoiceLegato, kVoiceClassic}) {
                       SCOPED_TRACE("clicked " + std::to_string(mode));
                       Click(panel, kModeButtons[mode]);
                       EXPECT_EQ(g_synth.GetVoiceMode(), mode);
                       ExpectGreyedFor(panel, mode);
                     }
                     // A Program Change's sound, as the panel follows one.
                     for (int mode : {kVoiceMono, kVoiceClassic, kVoiceLegato}) {
                       SCOPED_TRACE("followed " + std::to_string(mode));
                       g_synth.SetVoiceMode(mode);
                       s_changes = kEngineChangedSound;
                       ASSERT_TRUE(WaitUntil([&] { return IsChecked(panel, kModeButtons[mode]); }, 5000));
                       ExpectGreyedFor(panel, mode);
                     }
                   });
}

TEST_F(VoiceSectionTest, AControllerLearnedForTheModeGreysAsTheButtonsDo) {
  MidiLearn learn(g_synth);
  RunPreparedSteps(
      [&](CQuilletDlg& panel) { panel.UseMidiLearn(&learn, nullptr, nullptr); },
      [&](CQuilletDlg& panel) {
        ASSERT_TRUE(learn.Assign(74, LearnableIndexOfId(kIdVoiceClassic)));
        for (const auto& [value, mode] :
             {std::pair{127, kVoiceLegato}, std::pair{40, kVoicePoly}, std::pair{0, kVoiceClassic}}) {
          SCOPED_TRACE(value);
          ASSERT_TRUE(learn.OnController(74, value));
          EXPECT_EQ(g_synth.GetVoiceMode(), mode);
          ASSERT_TRUE(WaitUntil([&] { return IsChecked(panel, kModeButtons[mode]); }, 5000));
          ExpectGreyedFor(panel, mode);
        }
      });
}

TEST_F(VoiceSectionTest, OutputVolumeMovesTheModesOwnLevel) {
  MidiLearn learn(g_synth);
  RunPreparedSteps([&](CQuilletDlg& panel) { panel.FollowEngineChanges(&TakeChanges, nullptr); },
                   [&](CQuilletDlg& panel) {
                     MoveSliderTo(panel, kIdVolume, 30);
                     EXPECT_EQ(g_synth.GetVolume(), F(0.7));
                     EXPECT_EQ(g_synth.GetMaster(), 1.0f);
                     // Poly shows and moves its master; classic's volume stays as it was.
                     Click(panel, kIdVoicePoly);
                     EXPECT_EQ(SliderPos(panel, kIdVolume), 0);
                     MoveSliderTo(panel, kIdVolume, 40);
                     EXPECT_EQ(g_synth.GetMaster(), F(0.6));
                     EXPECT_EQ(g_synth.GetVolume(), F(0.7));
                     // A note changes classic's volume: the slider keeps showing the master.
                     g_synth.SetVolume(0.25f);
                     s_changes = kEngineChangedVolume;
                     ASSERT_TRUE(WaitUntil([] { return s_changes == 0; }, 5000));
                     EXPECT_EQ(SliderPos(panel, kIdVolume), 40);
                     // A controller learned for the slider gives what the hand gives.
                     ASSERT_TRUE(learn.Assign(75, LearnableIndexOfId(kIdVolume)));
                     ASSERT_TRUE(learn.OnController(75, 0));
                     EXPECT_EQ(g_synth.GetMaster(), 0.0f);
                     EXPECT_EQ(g_synth.GetVolume(), 0.25f);
                     // Back in classic the slider shows the volume again.
                     Click(panel, kIdVoiceClassic);
                     EXPECT_EQ(SliderPos(panel, kIdVolume), 75);
                     ASSERT_TRUE(learn.OnController(75, 127));
                     EXPECT_EQ(g_synth.GetVolume(), 1.0f);
                     EXPECT_EQ(g_synth.GetMaster(), 0.0f);
                   });
}

int FocusedId(CWnd& panel) {
  QWidget* focused = QApplication::focusWidget();
  for (int id = kIdStart; id <= kIdOsc2BandLimitOn; ++id) {
    if (focused != nullptr && ItemWidget(panel, id) == focused) return id;
  }
  return 0;
}

// In a new mode Tab passes over the pitch and the tuning pair, and goes through the
// section in template order.
TEST_F(VoiceSectionTest, TabReachesTheSectionInTemplateOrderInTheNewModes) {
  RunPanelSteps([](CQuilletDlg& panel) {
    ASSERT_TRUE(ActivatePanel(panel));
    Click(panel, kIdVoiceMono);
    ItemWidget(panel, kIdOsc2Level)->setFocus();
    const std::vector<int> kRound = {
        kIdOsc2PwmRate,     kIdOsc2PwmDepth,     kIdLfoRate,          kIdLfoDepth,    kIdLfoToNone,
        kIdOsc1Pan,         kIdOsc2Pan,          kIdVoiceMono,        kIdVoiceCount,  kIdAmpAttack,
        kIdAmpDecay,        kIdAmpSustain,       kIdAmpRelease,       kIdAmpVelocity, kIdOsc2Tune,
        kIdTuningReference, kIdOsc1BandLimitOff, kIdOsc2BandLimitOff, kIdLfoSine};
    std::vector<int> visited;
    for (size_t i = 0; i < kRound.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited.push_back(FocusedId(panel));
    }
    EXPECT_EQ(visited, kRound);
  });
}

}  // namespace
