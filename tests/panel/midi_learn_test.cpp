// MIDI learn on the panel: a control's context menu learns the next controller,
// which then moves the control exactly as the hand does; assignments are replaced,
// forgotten, cancelled and kept in the settings file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/panel_start_state.h"
#include "engine/parameters.h"
#include "live_fixture.h"
#include "midi/note_rules.h"
#include "panel/learnable_controls.h"
#include "panel/midi_learn.h"
#include "panel/midi_learn_settings.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"

namespace {

constexpr const char* kOrganisation = "LearnTestOrganisation";
constexpr const char* kApplication = "LearnTest";
const std::string kLearn = "Learn MIDI controller";

bool ToLearn(void* learn, int controller, int value) {
  return static_cast<MidiLearn*>(learn)->OnController(controller, value);
}

unsigned TakeChanges(void* rules) { return static_cast<NoteRules*>(rules)->TakeChanges(); }

uint32_t Bits(float x) {
  uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

class MidiLearnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    m_rules.SetControllerHook(&ToLearn, &m_learn);
  }

  void Controller(int controller, int value, int channel = 0) {
    const unsigned char message[] = {static_cast<unsigned char>(0xB0 | channel),
                                     static_cast<unsigned char>(controller),
                                     static_cast<unsigned char>(value)};
    m_rules.OnMessage(message, 3);
  }

  // A panel that learns into m_learn and keeps it in the scratch settings file.
  void RunLearningPanel(const std::function<void(CQuilletDlg& panel)>& steps) {
    RunPanelPrepared(
        [&](CQuilletDlg& panel) {
          panel.UseMidiLearn(&m_learn, kOrganisation, kApplication);
          panel.FollowEngineChanges(&TakeChanges, &m_rules);
        },
        [&](CQuilletDlg& panel) {
          steps(panel);
          panel.EndDialog(IDCANCEL);
        });
  }

  ScratchConfigHome m_home;
  MidiLearn m_learn{g_synth};
  NoteRules m_rules{g_synth};
};

int Index(int id) { return LearnableIndexOfId(id); }

// Escape as the user presses it, to the focused control, or to the panel itself
// when none has the focus (a busy machine may not have given it back yet).
void PressEscape(CWnd& panel) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : WidgetForTest(panel), Qt::Key_Escape);
}

std::string Title(CWnd& panel) {
  char text[256] = {};
  panel.GetWindowText(text, sizeof text);
  return text;
}

TEST_F(MidiLearnTest, LearnReplaceForgetAndCancelThroughTheContextMenu) {
  RunLearningPanel([&](CQuilletDlg& panel) {
    ASSERT_TRUE(ActivatePanel(panel));
    // Nothing learned: only Learn is offered.
    EXPECT_EQ(ChooseFromContextMenu(panel, kIdLfoRate, kLearn), std::vector<std::string>{kLearn});
    EXPECT_NE(Title(panel).find("LFO Rate"), std::string::npos);
    Controller(21, 127, 5);
    EXPECT_EQ(m_learn.ControllerOf(Index(kIdLfoRate)), 21);
    EXPECT_TRUE(WaitUntil([&] { return SliderPos(panel, kIdLfoRate) == 0; }, 5000)) << "the control follows";
    EXPECT_EQ(g_synth.GetLfoRate(), 20.0f);

    // The menu names the controller; the key menu opens the same menu.
    EXPECT_EQ(ChooseFromContextMenu(panel, kIdLfoRate, "", true),
              (std::vector<std::string>{kLearn, "Forget MIDI controller (CC 21)"}));

    // CC 21 learned again, for another control, leaves the first.
    ChooseFromContextMenu(panel, kIdOsc1Pwm, kLearn);  // any button stands for its group
    Controller(21, 0);
    EXPECT_EQ(m_learn.ControlOf(21), Index(kIdOsc1Sine));
    EXPECT_EQ(m_learn.ControllerOf(Index(kIdLfoRate)), MidiLearn::kNone);
    EXPECT_TRUE(
        WaitUntil([&] { return IsChecked(panel, kIdOsc1Sine) && !IsChecked(panel, kIdOsc1Pwm); }, 5000));
    EXPECT_FALSE(IsEnabled(panel, kIdOsc1PwmRate)) << "the sliders follow the chosen waveform";
    Controller(21, 64);
    EXPECT_TRUE(WaitUntil([&] { return IsChecked(panel, kIdOsc1Pulse); }, 5000));
    EXPECT_TRUE(IsEnabled(panel, kIdOsc1PulseWidth));

    // A control learning a second controller leaves its first.
    ChooseFromContextMenu(panel, kIdOsc1Sine, kLearn);
    Controller(22, 0);
    EXPECT_EQ(m_learn.ControlOf(21), MidiLearn::kNone);
    EXPECT_EQ(m_learn.ControlOf(22), Index(kIdOsc1Sine));

    // Forget.
    EXPECT_EQ(ChooseFromContextMenu(panel, kIdOsc1Noise, "Forget MIDI controller (CC 22)"),
              (std::vector<std::string>{kLearn, "Forget MIDI controller (CC 22)"}));
    EXPECT_EQ(m_learn.ControlOf(22), MidiLearn::kNone);

    // Escape gives the learning up and leaves the panel open.
    ChooseFromContextMenu(panel, kIdVolume, kLearn);
    EXPECT_EQ(m_learn.Learning(), Index(kIdVolume));
    PressEscape(panel);
    EXPECT_EQ(m_learn.Learning(), MidiLearn::kNone);
    EXPECT_TRUE(panel.IsWindowVisible());
    EXPECT_EQ(Title(panel).find("MIDI"), std::string::npos) << "the title no longer asks";
    Controller(23, 10);
    EXPECT_EQ(m_learn.ControlOf(23), MidiLearn::kNone);
    // The second Escape is the panel's own again: the learned controllers changed
    // the sound, so it asks first.
    QuestionAnswers discard(IDNO);
    PressEscape(panel);
    EXPECT_EQ(discard.asked, std::vector<std::string>{"Save the changes to Start before closing?"});
    EXPECT_FALSE(panel.IsWindowVisible());
  });
}

TEST_F(MidiLearnTest, HostControllersAreNeverLearnedAndCc1And7KeepTheirMeaning) {
  RunLearningPanel([&](CQuilletDlg& panel) {
    // Unassigned, CC 1 is the LFO depth and CC 7 the level, as before.
    Controller(1, 0);
    EXPECT_EQ(g_synth.GetLfoDepth(), 0.0f);
    Controller(7, 64);
    EXPECT_EQ(m_rules.MasterLevel(), static_cast<float>(64 / 127.0));

    ChooseFromContextMenu(panel, kIdOsc2PwmRate, kLearn);
    const int kExcluded[] = {0, 6, 32, 38, 98, 99, 100, 101, 120, 121, 122, 123, 124, 125, 126, 127};
    for (int controller : kExcluded) {
      Controller(controller, 0);
      EXPECT_EQ(m_learn.ControlOf(controller), MidiLearn::kNone) << "CC " << controller;
      EXPECT_EQ(m_learn.Learning(), Index(kIdOsc2PwmRate)) << "still learning after CC " << controller;
    }
    EXPECT_EQ(m_rules.MasterLevel(), 1.0f) << "CC 121 still resets the controllers";
    Controller(7, 127);
    EXPECT_EQ(m_learn.ControlOf(7), Index(kIdOsc2PwmRate));
    Controller(7, 0);
    EXPECT_EQ(g_synth.GetOscPwmRate(1), 0.0f);
    EXPECT_EQ(m_rules.MasterLevel(), 1.0f) << "an assigned CC 7 no longer sets the level";
    Controller(1, 127);
    EXPECT_EQ(g_synth.GetLfoDepth(), 1.0f) << "CC 1 keeps its meaning";
    (void)panel;
  });
}

// Every control at 0, 64 and 127: the engine moved by the controller (a twin behind
// its own learn) and the engine moved by the hand hold the same values and render
// the same bits.
TEST_F(MidiLearnTest, ControllerValuesGiveWhatMovingTheControlGives) {
  struct Expected {
    int id;
    int value;
    int position;  // slider position, or the id of the button
  };
  // round(v x (n - 1) / 127) from the lowest end; floor(v x k / 128).
  const Expected kPositions[] = {
      {kIdOsc1Level, 0, 200},
      {kIdOsc1Level, 64, 99},
      {kIdOsc1Level, 127, 0},
      {kIdFineTuning, 0, 50},
      {kIdFineTuning, 64, 25},
      {kIdFineTuning, 127, 0},
      {kIdCoarseTuning, 64, 496},
      {kIdOsc1Pan, 0, -100},
      {kIdOsc1Pan, 64, 1},
      {kIdOsc1Pan, 127, 100},
      {kIdPitch, 64, 504},
      {kIdOsc1Sine, 0, kIdOsc1Sine},
      {kIdOsc1Sine, 64, kIdOsc1Pulse},
      {kIdOsc1Sine, 127, kIdOsc1Noise},
      {kIdLfoSine, 64, kIdLfoSampleAndHold},
      {kIdLfoSine, 127, kIdLfoRampDown},
  };
  for (const Expected& e : kPositions) {
    const LearnableControl& control = LearnableControls()[static_cast<size_t>(Index(e.id))];
    const int position = LearnedPosition(control, e.value);
    EXPECT_EQ(control.kind == LearnableKind::kChoice ? control.buttons[position] : position, e.position)
        << control.name << " at " << e.value;
  }

  RunPanel([&](CQuilletDlg& panel) {
    for (const LearnableControl& control : LearnableControls()) {
      EXPECT_EQ(panel.SendDlgItemMessage(control.id, TBM_GETRANGEMAX),
                control.kind == LearnableKind::kSlider ? control.maximum : 0)
          << control.name << ": the table's range is the panel's";
      for (int value : {0, 64, 127}) {
        SCOPED_TRACE(std::string(control.name) + " at " + std::to_string(value));
        ResetEngine();
        ApplyPanelStart(g_synth);
        g_synth.SeedRandomForTest(5);
        CSynthEngine twin;
        ApplyPanelStart(twin);
        twin.SeedRandomForTest(5);
        MidiLearn learn(twin);
        learn.SetCoarseTuningPosition(SliderPos(panel, kIdCoarseTuning));
        learn.SetFineTuningPosition(SliderPos(panel, kIdFineTuning));
        ASSERT_TRUE(learn.Assign(74, Index(control.id)));
        ASSERT_TRUE(learn.OnController(74, value));

        const int position = LearnedPosition(control, value);
        // A disabled control (pulse width while PWM plays, a band limit while noise
        // plays) maps as an enabled one.
        const int id = control.kind == LearnableKind::kSlider ? control.id : control.buttons[position];
        CWnd* item = panel.GetDlgItem(id);
        const BOOL wasDisabled = item->EnableWindow(TRUE);
        if (control.kind == LearnableKind::kSlider) {
          MoveSliderTo(panel, control.id, position);
        } else {
          Click(panel, id);
        }
        item->EnableWindow(wasDisabled ? FALSE : TRUE);
        // The 17 sound parameters, and what lies outside them.
        const SoundValues byHand = CaptureSoundValues(g_synth);
        const SoundValues learned = CaptureSoundValues(twin);
        for (size_t i = 0; i < byHand.size(); ++i) {
          EXPECT_EQ(Bits(byHand[i]), Bits(learned[i])) << SoundParameters()[i].key;
        }
        EXPECT_EQ(g_synth.GetFrequency(), twin.GetFrequency());
        EXPECT_EQ(Bits(g_synth.GetVolume()), Bits(twin.GetVolume()));
        EXPECT_EQ(Bits(g_synth.GetLfoRate()), Bits(twin.GetLfoRate()));
        EXPECT_EQ(Bits(g_synth.GetLfoDepth()), Bits(twin.GetLfoDepth()));
        for (int osc : {0, 1}) {
          EXPECT_EQ(Bits(g_synth.GetOscLevel(osc)), Bits(twin.GetOscLevel(osc)));
          EXPECT_EQ(Bits(g_synth.GetOscPan(osc)), Bits(twin.GetOscPan(osc)));
          EXPECT_EQ(Bits(g_synth.GetOscPulseWidth(osc)), Bits(twin.GetOscPulseWidth(osc)));
          EXPECT_EQ(Bits(g_synth.GetOscPwmRate(osc)), Bits(twin.GetOscPwmRate(osc)));
          EXPECT_EQ(Bits(g_synth.GetOscPwmDepth(osc)), Bits(twin.GetOscPwmDepth(osc)));
        }
        // And the sound they make.
        constexpr int kFrames = 2048;
        std::vector<float> hand1(kFrames), hand2(kFrames), learned1(kFrames), learned2(kFrames);
        g_synth.Render(hand1.data(), hand2.data(), kFrames);
        twin.Render(learned1.data(), learned2.data(), kFrames);
        EXPECT_EQ(std::memcmp(hand1.data(), learned1.data(), kFrames * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(hand2.data(), learned2.data(), kFrames * sizeof(float)), 0);
      }
    }
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(MidiLearnTest, AssignmentsSurviveARestartThroughTheSettingsFile) {
  RunLearningPanel([&](CQuilletDlg& panel) {
    ChooseFromContextMenu(panel, kIdFineTuning, kLearn);
    Controller(16, 127);
    ChooseFromContextMenu(panel, kIdLfoToNone, kLearn);
    Controller(17, 127);
    EXPECT_TRUE(WaitUntil([&] { return IsChecked(panel, kIdLfoToAmplitude); }, 5000));
  });
  std::ifstream file(m_home.File(kOrganisation, kApplication));
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("cc16=1028"), std::string::npos) << text;
  EXPECT_NE(text.find("cc17=1041"), std::string::npos) << text;

  MidiLearn restarted(g_synth);
  std::vector<std::string> warnings;
  RestoreMidiLearn(kOrganisation, kApplication, restarted, &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(restarted.ControlOf(16), Index(kIdFineTuning));
  EXPECT_EQ(restarted.ControlOf(17), Index(kIdLfoToNone));

  // Forgetting is kept too.
  RestoreMidiLearn(kOrganisation, kApplication, m_learn, &warnings);
  RunLearningPanel([&](CQuilletDlg& panel) {
    ChooseFromContextMenu(panel, kIdFineTuning, "Forget MIDI controller (CC 16)");
  });
  MidiLearn again(g_synth);
  RestoreMidiLearn(kOrganisation, kApplication, again, &warnings);
  EXPECT_EQ(again.ControlOf(16), MidiLearn::kNone);
  EXPECT_EQ(again.ControlOf(17), Index(kIdLfoToNone));
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Learning and forgetting change the controller's line and nothing else a person
// wrote: comments, blank lines, other sections, unknown and repeated entries, and
// the section's header as it is spelled.
TEST_F(MidiLearnTest, LearningAndForgettingKeepTheRestOfTheSettingsFile) {
  const std::string path = m_home.File(kOrganisation, kApplication);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/')))));
  for (const std::string header : {"[MIDI Learn]", "[MIDI%20Learn]"}) {
    const std::string before = "; my synth\n[CurrentVersion]\npath=/somewhere\n\n" + header +
                               "\n; the fader box\ncc20=1017\nknob=1025\ncc20=1017\n\n[Mine]\ncolour=blue\n";
    std::ofstream(path) << before;
    std::vector<std::string> warnings;
    m_learn.Forget(Index(kIdOsc1Level));
    RestoreMidiLearn(kOrganisation, kApplication, m_learn, &warnings);
    ASSERT_EQ(m_learn.ControlOf(20), Index(kIdOsc1Level)) << header;
    std::string learned = before;
    learned.insert(learned.find("cc20=1017\n\n") + 10, "cc16=1028\n");
    RunLearningPanel([&](CQuilletDlg& panel) {
      ChooseFromContextMenu(panel, kIdFineTuning, kLearn);
      Controller(16, 64);
      EXPECT_TRUE(WaitUntil([&] { return FileText(path) == learned; }, 5000)) << header << ":\n"
                                                                              << FileText(path);
      ChooseFromContextMenu(panel, kIdFineTuning, "Forget MIDI controller (CC 16)");
    });
    EXPECT_EQ(FileText(path), before) << header;
  }
}

TEST_F(MidiLearnTest, HostileEntriesAreWarnedAboutAndSkipped) {
  const std::string path = m_home.File(kOrganisation, kApplication);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/')))));
  std::ofstream(path) << "[MIDI%20Learn]\n"
                         "cc20=1017\n"
                         "cc21=9999\n"
                         "cc22=osc1\n"
                         "cc128=1025\n"
                         "cc-3=1025\n"
                         "knob=1025\n"
                         "cc0=1025\n"
                         "cc121=1025\n"
                         "cc23=1017\n"
                         "cc020=1035\n"
                         "cc24=1009\n"
                         "cc25=1038\n";
  MidiLearn learn(g_synth);
  std::vector<std::string> warnings;
  RestoreMidiLearn(kOrganisation, kApplication, learn, &warnings);
  EXPECT_EQ(learn.ControlOf(20), Index(kIdOsc1Level));
  EXPECT_EQ(learn.ControlOf(25), Index(kIdLfoSine));
  for (int controller : {0, 21, 22, 23, 24, 121}) {
    EXPECT_EQ(learn.ControlOf(controller), MidiLearn::kNone) << "CC " << controller;
  }
  EXPECT_EQ(learn.ControllerOf(Index(kIdLfoRate)), MidiLearn::kNone) << "cc020 is not written plainly";
  std::string all;
  for (const std::string& warning : warnings) all += warning + "\n";
  EXPECT_EQ(warnings.size(), 10u) << all;
  for (const char* named :
       {"cc21", "cc22", "cc128", "cc-3", "knob", "cc0", "cc121", "cc23", "cc020", "cc24"}) {
    EXPECT_NE(all.find(std::string("] ") + named + ":"), std::string::npos) << named << " in\n" << all;
  }
}

}  // namespace
