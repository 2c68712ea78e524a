// The sound's name on the panel and the bank's Previous and Next: the order past a
// gap, the wrap at both ends, where the steps begin (nothing opened yet, after a
// Program Change, after a user's file), the question about unsaved changes, and the
// keys and names a keyboard or screen reader user finds.
#include <gtest/gtest.h>

#include <QAccessible>
#include <optional>
#include <string>
#include <vector>

#include "engine/waveform_codes.h"
#include "midi/note_rules.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "presets/preset_bank.h"
#include "presets_fixture.h"

namespace {

// The name as a screen reader reads it (the template's "&&" is one "&").
std::string ShownName(CWnd& panel) {
  return QAccessible::queryAccessibleInterface(ItemWidget(panel, kIdSoundName))
      ->text(QAccessible::Name)
      .toStdString();
}

unsigned TakeChanges(void* rules) { return static_cast<NoteRules*>(rules)->TakeChanges(); }

bool ReadPrograms(void* rules, ProgramSound* sound) {
  return static_cast<NoteRules*>(rules)->ReadProgramSound(sound);
}

enum class Way { kButton, kShortcut, kMenu };

class PresetStepsTest : public PresetsFixture {
 protected:
  void SetUp() override {
    PresetsFixture::SetUp();
    // Programs 0, 2 and 3, with 1 a gap.
    m_bank.sounds.push_back(BankSound{"03-three.tinkertone", MakePreset("Three", kWaveNoise, kWaveSine)});
  }

  static void Step(CQuilletDlg& panel, bool next, Way way) {
    switch (way) {
      case Way::kButton:
        Click(panel, next ? kIdNextPreset : kIdPreviousPreset);
        break;
      case Way::kShortcut:
        Shortcut(panel, next ? Qt::Key_PageDown : Qt::Key_PageUp);
        break;
      case Way::kMenu:
        SoundMenuItem(panel, next ? "Next Preset" : "Previous Preset")->trigger();
        break;
    }
  }

  // The bank's program `program` is the sound: its values, the title and the panel's name.
  void ExpectOpened(CQuilletDlg& panel, size_t program) {
    const Preset& preset = m_bank.sounds[program]->preset;
    EXPECT_EQ(CaptureSoundValues(g_synth), preset.values) << preset.name;
    EXPECT_EQ(Title(panel), preset.name + " - Tinkertone");
    EXPECT_EQ(ShownName(panel), preset.name);
  }
};

TEST_F(PresetStepsTest, NextAndPreviousGoThroughTheBankInOrderPastItsGapAndWrap) {
  struct Move {
    bool next;
    Way way;
    size_t program;
  };
  // From nothing opened, Next gives the first; at either end the steps wrap.
  const Move kMoves[] = {
      {true, Way::kButton, 0},    {true, Way::kShortcut, 2}, {true, Way::kMenu, 3},  {true, Way::kButton, 0},
      {false, Way::kShortcut, 3}, {false, Way::kButton, 2},  {false, Way::kMenu, 0}, {false, Way::kButton, 3},
  };
  Run([&](CQuilletDlg& panel) {
    EXPECT_EQ(ShownName(panel), "Start");
    EXPECT_TRUE(IsEnabled(panel, kIdNextPreset));
    EXPECT_TRUE(IsEnabled(panel, kIdPreviousPreset));
    const int volume = SliderPos(panel, kIdVolume);
    for (size_t i = 0; i < std::size(kMoves); ++i) {
      SCOPED_TRACE("move " + std::to_string(i));
      Step(panel, kMoves[i].next, kMoves[i].way);
      ExpectOpened(panel, kMoves[i].program);
    }
    // Ctrl with Page Up and Page Down are the panel's, not the focused slider's.
    EXPECT_EQ(SliderPos(panel, kIdVolume), volume);
    EXPECT_TRUE(m_questions.empty());
  });
}

TEST_F(PresetStepsTest, WithNothingOpenedPreviousGivesTheLast) {
  Run([&](CQuilletDlg& panel) {
    Click(panel, kIdPreviousPreset);
    ExpectOpened(panel, 3);
  });
}

// A user's file is no place in the bank: the steps go on from the bank's last preset.
TEST_F(PresetStepsTest, AfterAUsersFileTheStepsGoOnFromTheBanksLastPreset) {
  const std::string own = WritePreset("own.tinkertone", MakePreset("Own", kWaveSine, kWaveSine));
  Run([&](CQuilletDlg& panel) {
    m_paths = {own};
    Shortcut(panel, Qt::Key_O);
    EXPECT_EQ(ShownName(panel), "Own");
    Click(panel, kIdNextPreset);
    ExpectOpened(panel, 0);
    Click(panel, kIdNextPreset);
    m_paths = {own};
    Shortcut(panel, Qt::Key_O);
    Click(panel, kIdPreviousPreset);
    ExpectOpened(panel, 0);
  });
}

TEST_F(PresetStepsTest, AfterAProgramChangeTheStepsGoOnFromItsSound) {
  NoteRules rules(g_synth);
  const std::vector<std::optional<SoundValues>> programs = ProgramValues(m_bank);
  rules.SetPrograms(programs);
  Run(
      [&](CQuilletDlg& panel) {
        const unsigned char change[] = {0xC0, 2};
        rules.OnMessage(change, 2);
        ASSERT_TRUE(WaitUntil([&] { return ShownName(panel) == "*One & Only"; }, 5000)) << ShownName(panel);
        // A Program Change's sound is unsaved: stepping away asks, as the Bank menu does.
        m_answer = IDNO;
        Click(panel, kIdNextPreset);
        EXPECT_EQ(m_questions,
                  std::vector<std::string>{"Save the changes to One & Only before opening another sound?"});
        ExpectOpened(panel, 3);
      },
      [&](CQuilletDlg& panel) {
        panel.FollowEngineChanges(&TakeChanges, &rules);
        panel.FollowProgramChanges(&ReadPrograms, &rules);
      });
}

TEST_F(PresetStepsTest, UnsavedChangesAreAskedAboutFirst) {
  const std::string saved = Path("saved.tinkertone");
  Run([&](CQuilletDlg& panel) {
    Click(panel, kIdNextPreset);
    MoveSliderTo(panel, kIdLfoDepth, 10);
    EXPECT_EQ(ShownName(panel), "*Zero") << "the name is marked unsaved, as the title is";
    const SoundValues changed = CaptureSoundValues(g_synth);

    // Cancel keeps the changed sound, and its place in the bank.
    m_answer = IDCANCEL;
    Click(panel, kIdNextPreset);
    EXPECT_EQ(m_questions,
              std::vector<std::string>{"Save the changes to Zero before opening another sound?"});
    EXPECT_EQ(CaptureSoundValues(g_synth), changed);
    EXPECT_EQ(ShownName(panel), "*Zero");

    // Save: a factory preset has no file, so Save As asks for one; then the step.
    m_answer = IDYES;
    m_paths = {saved};
    Click(panel, kIdNextPreset);
    EXPECT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(ReadPresetFile(saved).preset.values, changed);
    ExpectOpened(panel, 2);

    // Discard after another change; a save refused by the dialog (no path) steps nowhere.
    MoveSliderTo(panel, kIdLfoDepth, 20);
    m_answer = IDYES;
    Click(panel, kIdPreviousPreset);
    EXPECT_EQ(ShownName(panel), "*One & Only");
    m_answer = IDNO;
    Click(panel, kIdPreviousPreset);
    ExpectOpened(panel, 0);
    EXPECT_EQ(m_questions.size(), 4u);
  });
}

}  // namespace
