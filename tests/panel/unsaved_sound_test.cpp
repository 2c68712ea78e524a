// Nothing is lost without a question: every way of closing and every opening of
// another sound (New, Open…, a bank sound) asks before unsaved changes go, and each
// answer does what it says. A Program Change asks nothing: it opens the bank's sound
// as the Bank menu does, never saves into the file that was open, and Sound > Undo
// Program Change gives back the sound its run replaced.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/waveform_codes.h"
#include "midi/note_rules.h"
#include "panel/learnable_controls.h"
#include "panel/midi_learn.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"
#include "presets_fixture.h"

namespace {

bool ToLearn(void* learn, int controller, int value) {
  return static_cast<MidiLearn*>(learn)->OnController(controller, value);
}
unsigned TakeChanges(void* rules) { return static_cast<NoteRules*>(rules)->TakeChanges(); }
bool ReadPrograms(void* rules, ProgramSound* sound) {
  return static_cast<NoteRules*>(rules)->ReadProgramSound(sound);
}

constexpr int kLearnedController = 20;  // moves Osc 1 Level
// What a test ends a panel with that the user kept open.
constexpr INT_PTR kKeptOpen = 77;

class UnsavedSoundTest : public PresetsFixture {
 protected:
  void SetUp() override {
    PresetsFixture::SetUp();
    m_programs = ProgramValues(m_bank);
    m_rules.SetPrograms(m_programs);
    m_rules.SetControllerHook(&ToLearn, &m_learn);
    ASSERT_TRUE(m_learn.Assign(kLearnedController, LearnableIndexOfId(kIdOsc1Level)));
  }

  // A panel that follows the note rules as the program's does: notes, learned
  // controllers and Program Changes, all applied on the rules' side.
  INT_PTR RunFollowing(const std::function<void(CQuilletDlg&)>& steps) {
    return Run(steps, [&](CQuilletDlg& panel) {
      panel.UseMidiLearn(&m_learn, nullptr, nullptr);
      panel.FollowEngineChanges(&TakeChanges, &m_rules);
      panel.FollowProgramChanges(&ReadPrograms, &m_rules);
    });
  }
  void Send(std::vector<unsigned char> message) {
    m_rules.OnMessage(message.data(), static_cast<int>(message.size()));
  }
  void ProgramChange(int program, const std::string& title, CWnd& panel) {
    Send({0xC0, static_cast<unsigned char>(program)});
    EXPECT_TRUE(WaitUntil([&] { return Title(panel) == title; }, 5000))
        << Title(panel) << ", wanted " << title;
  }

  std::vector<std::optional<SoundValues>> m_programs;
  MidiLearn m_learn{g_synth};
  NoteRules m_rules{g_synth};
};

enum class Change { kSlider, kLearnedController, kProgramChange, kOpenedPresetThenSlider };

TEST_F(UnsavedSoundTest, EveryWayOfClosingAsksOnceAboutEveryKindOfChangeAndEachAnswerDoesWhatItSays) {
  const struct {
    Ending ending;
    const char* name;
    INT_PTR result;
  } kEndings[] = {{Ending::kEscape, "Escape", IDCANCEL},
                  {Ending::kCloseButton, "the title bar's close button", IDCANCEL},
                  {Ending::kEnter, "Enter", IDOK}};
  const struct {
    Change change;
    const char* name;
    const char* sound;  // what the question names
  } kChanges[] = {{Change::kSlider, "a slider", "Start"},
                  {Change::kLearnedController, "a learned controller", "Start"},
                  {Change::kProgramChange, "a Program Change", "One & Only"},
                  {Change::kOpenedPresetThenSlider, "an opened preset, then a slider", "Mine"}};
  const int kAnswers[] = {IDYES, IDNO, IDCANCEL};
  const std::string preset = WritePreset("Mine.tinkertone", MakePreset("Mine", kWaveSawtooth, kWaveSine));
  const std::string presetBytes = ReadAll(preset);
  const std::string saved = Path("saved.tinkertone");

  for (const auto& ending : kEndings) {
    for (const auto& change : kChanges) {
      for (int answer : kAnswers) {
        SCOPED_TRACE(std::string(ending.name) + " after " + change.name + ", answered " +
                     (answer == IDYES  ? "Save"
                      : answer == IDNO ? "Discard"
                                       : "Cancel"));
        ResetEngine();
        QFile::remove(QString::fromStdString(saved));
        std::ofstream(preset) << presetBytes;
        m_questions.clear();
        m_requests.clear();
        const bool hasFile = change.change == Change::kOpenedPresetThenSlider;
        SoundValues changed{};
        const INT_PTR result = RunFollowing([&](CQuilletDlg& panel) {
          switch (change.change) {
            case Change::kSlider:
              MoveSliderTo(panel, kIdOsc1Level, 120);
              break;
            case Change::kLearnedController:
              Send({0xB0, kLearnedController, 0});
              ASSERT_TRUE(WaitUntil([&] { return SliderPos(panel, kIdOsc1Level) == 200; }, 5000));
              break;
            case Change::kProgramChange:
              ProgramChange(2, "*One & Only - Tinkertone", panel);
              break;
            case Change::kOpenedPresetThenSlider:
              m_paths = {preset};
              Shortcut(panel, Qt::Key_O);
              ASSERT_EQ(Title(panel), "Mine - Tinkertone");
              MoveSliderTo(panel, kIdOsc1Level, 120);
              break;
          }
          const std::string marked = std::string("*") + change.sound + " - Tinkertone";
          ASSERT_TRUE(WaitUntil([&] { return Title(panel) == marked; }, 5000)) << Title(panel);
          changed = CaptureSoundValues(g_synth);
          m_requests.clear();
          m_answer = answer;
          m_paths = {saved};  // where Save As puts a sound without a file
          End(panel, ending.ending);

          ASSERT_EQ(m_questions.size(), 1u);
          EXPECT_EQ(m_questions[0], std::string("Save the changes to ") + change.sound + " before closing?");
          const bool ended = panel.m_hWnd == nullptr || !WidgetForTest(panel)->isVisible();
          EXPECT_EQ(ended, answer != IDCANCEL);
          if (!ended) {
            EXPECT_EQ(Title(panel), marked) << "Cancel keeps the sound as it was";
            EXPECT_EQ(CaptureSoundValues(g_synth), changed);
            panel.EndDialog(kKeptOpen);
          }
        });
        EXPECT_EQ(result, answer == IDCANCEL ? kKeptOpen : ending.result);
        // Save writes the sound where it belongs: its own file, else one the user chose.
        const bool savedAs = answer == IDYES && !hasFile;
        EXPECT_EQ(m_requests.size(), savedAs ? 1u : 0u);
        EXPECT_EQ(QFile::exists(QString::fromStdString(saved)), savedAs);
        if (savedAs && !m_requests.empty()) {
          EXPECT_TRUE(m_requests[0].save);
          EXPECT_EQ(ReadAll(saved), FormatPreset({"saved", changed}));
        }
        EXPECT_EQ(ReadAll(preset),
                  answer == IDYES && hasFile ? FormatPreset({"Mine", changed}) : presetBytes);
        EXPECT_TRUE(m_boxes.Texts().empty());
      }
    }
  }
}

TEST_F(UnsavedSoundTest, AProgramChangeAsksNothingAndNeverSavesIntoTheFileThatWasOpen) {
  const std::string path =
      WritePreset("My Saws.tinkertone", MakePreset("My Saws", kWaveSawtooth, kWaveSawtooth));
  const std::string bytes = ReadAll(path);
  RunFollowing([&](CQuilletDlg& panel) {
    m_paths = {path};
    Shortcut(panel, Qt::Key_O);
    ASSERT_EQ(Title(panel), "My Saws - Tinkertone");
    QAction* undo = SoundMenuItem(panel, "Undo Program Change");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled()) << "no Program Change yet";
    MoveSliderTo(panel, kIdOsc1Level, 120);
    const SoundValues edited = CaptureSoundValues(g_synth);
    ASSERT_EQ(Title(panel), "*My Saws - Tinkertone");

    // The bank's sound, named as the Bank menu names it, marked: it replaced the
    // sound without a question, and has no file.
    ProgramChange(2, "*One & Only - Tinkertone", panel);
    EXPECT_EQ(CaptureSoundValues(g_synth), m_bank.sounds[2]->preset.values);
    EXPECT_TRUE(IsChecked(panel, kIdOsc1Pulse));
    EXPECT_TRUE(undo->isEnabled());
    ProgramChange(0, "*Zero - Tinkertone", panel);
    EXPECT_EQ(CaptureSoundValues(g_synth), m_bank.sounds[0]->preset.values);
    EXPECT_TRUE(m_questions.empty()) << "a Program Change comes from a player's controller: it asks nothing";

    // Save is Save As: the dialog, cancelled here; the file that was open keeps its bytes.
    m_requests.clear();
    Shortcut(panel, Qt::Key_S);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].save);
    EXPECT_EQ(m_requests[0].start, "Zero.tinkertone");
    EXPECT_EQ(ReadAll(path), bytes);
    EXPECT_EQ(Title(panel), "*Zero - Tinkertone");

    // Undo: the sound before the run's first Program Change, with its name, file,
    // values and mark, in the engine and on the controls.
    undo->trigger();
    EXPECT_EQ(Title(panel), "*My Saws - Tinkertone");
    EXPECT_EQ(CaptureSoundValues(g_synth), edited);
    EXPECT_EQ(SliderPos(panel, kIdOsc1Level), 120);
    EXPECT_TRUE(IsChecked(panel, kIdOsc1Sawtooth));
    EXPECT_FALSE(undo->isEnabled()) << "one undo gives back the whole run";
    Shortcut(panel, Qt::Key_S);
    EXPECT_EQ(m_requests.size(), 1u) << "its file came back: Save asks nothing";
    EXPECT_EQ(ReadAll(path), FormatPreset({"My Saws", edited}));
    EXPECT_EQ(Title(panel), "My Saws - Tinkertone");
    EXPECT_TRUE(m_questions.empty());
    EXPECT_TRUE(m_boxes.Texts().empty());
  });
}

TEST_F(UnsavedSoundTest, ARunOfProgramChangesEndsAtAnEditASaveOrAnOpen) {
  RunFollowing([&](CQuilletDlg& panel) {
    QAction* undo = SoundMenuItem(panel, "Undo Program Change");
    ASSERT_NE(undo, nullptr);
    // The starting sound, unchanged, comes back unnamed and unmarked.
    const SoundValues start = CaptureSoundValues(g_synth);
    ProgramChange(2, "*One & Only - Tinkertone", panel);
    undo->trigger();
    EXPECT_EQ(Title(panel), "Tinkertone");
    EXPECT_EQ(CaptureSoundValues(g_synth), start);

    // An edit ends the run; the next Program Change starts one that gives the edit back.
    ProgramChange(2, "*One & Only - Tinkertone", panel);
    MoveSliderTo(panel, kIdOsc2Level, 110);
    EXPECT_TRUE(WaitUntil([&] { return !undo->isEnabled(); }, 5000)) << "an edit ends the run";
    const SoundValues edited = CaptureSoundValues(g_synth);
    ProgramChange(0, "*Zero - Tinkertone", panel);
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(Title(panel), "*One & Only - Tinkertone");
    EXPECT_EQ(CaptureSoundValues(g_synth), edited);

    // A save ends it.
    ProgramChange(0, "*Zero - Tinkertone", panel);
    m_paths = {Path("kept.tinkertone")};
    Shortcut(panel, Qt::Key_S);
    EXPECT_EQ(Title(panel), "kept - Tinkertone");
    EXPECT_FALSE(undo->isEnabled());
    // So does an open, which asks first: a Program Change's sound is unsaved.
    ProgramChange(2, "*One & Only - Tinkertone", panel);
    m_answer = IDNO;
    Shortcut(panel, Qt::Key_N);
    EXPECT_EQ(m_questions,
              std::vector<std::string>{"Save the changes to One & Only before opening another sound?"});
    EXPECT_EQ(Title(panel), "Start - Tinkertone");
    EXPECT_FALSE(undo->isEnabled());
  });
}

enum class Opening { kNew, kOpen, kBank };

TEST_F(UnsavedSoundTest, NewOpenAndABankSoundAskBeforeUnsavedChangesGo) {
  const std::string path =
      WritePreset("My Saws.tinkertone", MakePreset("My Saws", kWaveSawtooth, kWaveSawtooth));
  const std::string bytes = ReadAll(path);
  const Preset other = MakePreset("Other", kWaveTriangle, kWaveNoise);
  const std::string otherPath = WritePreset("Other.tinkertone", other);
  const struct {
    Opening opening;
    const char* name;
    std::string title;  // of what it opens
    SoundValues values;
  } kOpenings[] = {
      {Opening::kNew, "New", "Start - Tinkertone", StartingPreset().values},
      {Opening::kOpen, "Open", "Other - Tinkertone", other.values},
      {Opening::kBank, "a bank sound", "One & Only - Tinkertone", m_bank.sounds[2]->preset.values}};
  const auto open = [&](CWnd& panel, Opening opening) {
    switch (opening) {
      case Opening::kNew:
        Shortcut(panel, Qt::Key_N);
        break;
      case Opening::kOpen:
        m_paths = {otherPath};
        Shortcut(panel, Qt::Key_O);
        break;
      case Opening::kBank:
        SoundMenuItem(panel, "Bank")->menu()->actions().value(1)->trigger();
        break;
    }
  };
  for (const auto& opening : kOpenings) {
    for (int answer : {IDYES, IDNO, IDCANCEL}) {
      SCOPED_TRACE(std::string(opening.name) + ", answered " +
                   (answer == IDYES  ? "Save"
                    : answer == IDNO ? "Discard"
                                     : "Cancel"));
      ResetEngine();
      std::ofstream(path) << bytes;
      m_questions.clear();
      RunFollowing([&](CQuilletDlg& panel) {
        m_paths = {path};
        Shortcut(panel, Qt::Key_O);
        ASSERT_EQ(Title(panel), "My Saws - Tinkertone");
        // Nothing changed: nothing to ask.
        open(panel, opening.opening);
        EXPECT_TRUE(m_questions.empty());
        EXPECT_EQ(Title(panel), opening.title);

        m_paths = {path};
        Shortcut(panel, Qt::Key_O);
        MoveSliderTo(panel, kIdOsc1Level, 120);
        const SoundValues edited = CaptureSoundValues(g_synth);
        m_requests.clear();
        m_answer = answer;
        open(panel, opening.opening);
        EXPECT_EQ(m_questions,
                  std::vector<std::string>{"Save the changes to My Saws before opening another sound?"});
        EXPECT_EQ(ReadAll(path), answer == IDYES ? FormatPreset({"My Saws", edited}) : bytes);
        if (answer == IDCANCEL) {
          EXPECT_EQ(Title(panel), "*My Saws - Tinkertone");
          EXPECT_EQ(CaptureSoundValues(g_synth), edited);
          EXPECT_TRUE(m_requests.empty()) << "Cancel opens nothing";
        } else {
          EXPECT_EQ(Title(panel), opening.title);
          EXPECT_EQ(CaptureSoundValues(g_synth), opening.values);
        }
      });
    }
  }
  EXPECT_TRUE(m_boxes.Texts().empty());
}

}  // namespace
