// The Sound menu: opening a preset applies its values and shows them without the
// handlers' engine calls, New, Save, Save As, a failed save, the title and its mark,
// the question before an ending loses changes, the bank by keyboard, a preset given
// at start, and Program Change from the note rules.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/waveform_codes.h"
#include "midi/note_rules.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt/ui_test_access.h"
#include "platform/ui/question_box.h"
#include "presets/preset.h"
#include "presets/preset_bank.h"
#include "presets_fixture.h"
#include "tests/support/message_box_recorder.h"

namespace {

class PresetsTest : public PresetsFixture {};

struct OscShown {
  int waveformId;
  bool pulseWidth;
  bool pwm;
};

// What each waveform code shows: its radio, and the sliders its handler leaves enabled.
OscShown Expected(int osc, int waveform) {
  static const int kIds[2][6] = {
      {kIdOsc1Sine, kIdOsc1Sawtooth, kIdOsc1Triangle, kIdOsc1Pulse, kIdOsc1Pwm, kIdOsc1Noise},
      {kIdOsc2Sine, kIdOsc2Sawtooth, kIdOsc2Triangle, kIdOsc2Pulse, kIdOsc2Pwm, kIdOsc2Noise}};
  return {kIds[osc][waveform], waveform == kWavePulse, waveform == kWavePwm};
}

void ExpectOscShown(CWnd& panel, int osc, int waveform) {
  const OscShown want = Expected(osc, waveform);
  for (int code = 0; code < 6; ++code) {
    EXPECT_EQ(IsChecked(panel, Expected(osc, code).waveformId), code == waveform)
        << "osc " << osc << " code " << code;
  }
  EXPECT_EQ(IsEnabled(panel, osc == 0 ? kIdOsc1PulseWidth : kIdOsc2PulseWidth), want.pulseWidth);
  EXPECT_EQ(IsEnabled(panel, osc == 0 ? kIdOsc1PwmRate : kIdOsc2PwmRate), want.pwm);
  EXPECT_EQ(IsEnabled(panel, osc == 0 ? kIdOsc1PwmDepth : kIdOsc2PwmDepth), want.pwm);
}

TEST_F(PresetsTest, OpenAppliesEveryValueAndShowsItWithoutTheHandlersEngineCalls) {
  Run([&](CQuilletDlg& panel) {
    for (int waveform = 0; waveform < 6; ++waveform) {
      SCOPED_TRACE("osc 1 waveform " + std::to_string(waveform));
      const int other = (waveform + 3) % 6;
      const Preset preset = MakePreset("Sound " + std::to_string(waveform), waveform, other);
      m_paths = {WritePreset("open.tinkertone", preset)};
      Shortcut(panel, Qt::Key_O);
      ASSERT_FALSE(m_requests.empty());
      EXPECT_FALSE(m_requests.back().save);
      EXPECT_EQ(m_requests.back().extension, "tinkertone");

      // The engine holds the file's values exactly: 0.033 Hz lies between two
      // positions, and a handler's call would have stored one of theirs.
      EXPECT_EQ(CaptureSoundValues(g_synth), preset.values);
      ExpectOscShown(panel, 0, waveform);
      ExpectOscShown(panel, 1, other);
      EXPECT_TRUE(IsChecked(panel, kIdLfoRampDown));
      EXPECT_FALSE(IsChecked(panel, kIdLfoSine));
      EXPECT_TRUE(IsChecked(panel, kIdLfoToFrequency));
      EXPECT_FALSE(IsChecked(panel, kIdLfoToNone));
      // The nearest positions.
      EXPECT_EQ(SliderPos(panel, kIdOsc1Level), 170);
      EXPECT_EQ(SliderPos(panel, kIdOsc1Pan), -25);
      EXPECT_EQ(SliderPos(panel, kIdOsc1PulseWidth), 30);
      EXPECT_EQ(SliderPos(panel, kIdOsc1PwmRate), 397);
      EXPECT_EQ(SliderPos(panel, kIdOsc1PwmDepth), 80);
      EXPECT_EQ(SliderPos(panel, kIdOsc2Level), 100);
      EXPECT_EQ(SliderPos(panel, kIdOsc2Pan), 50);
      EXPECT_EQ(SliderPos(panel, kIdOsc2PulseWidth), 85);
      EXPECT_EQ(SliderPos(panel, kIdOsc2PwmRate), 50);
      EXPECT_EQ(SliderPos(panel, kIdOsc2PwmDepth), 0);
      EXPECT_EQ(SliderPos(panel, kIdLfoRate), 1275);
      EXPECT_EQ(SliderPos(panel, kIdLfoDepth), 40);
      // Detune 123: coarse 500 - 123, fine centred.
      EXPECT_EQ(SliderPos(panel, kIdCoarseTuning), 377);
      EXPECT_EQ(SliderPos(panel, kIdFineTuning), 25);
      EXPECT_EQ(Title(panel), preset.name + " - Tinkertone");
    }
    // Moving a control makes its own engine call from the position shown.
    MoveSliderTo(panel, kIdOsc1Level, 169);
    EXPECT_FLOAT_EQ(g_synth.GetOscLevel(0), 0.31f);
    EXPECT_FLOAT_EQ(g_synth.GetOscPwmRate(0), 0.033f);
    EXPECT_EQ(Title(panel), "*Sound 5 - Tinkertone");
    EXPECT_TRUE(m_boxes.Texts().empty());
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(PresetsTest, DetunesAtTheEndsOfTheTuningSlidersComeBackExactly) {
  Run([&](CQuilletDlg& panel) {
    for (int detune : {-525, -520, -1, 0, 2, 499, 525}) {
      SCOPED_TRACE(detune);
      Preset preset = MakePreset("Tuned", kWavePwm, kWavePwm);
      preset.values[12] = static_cast<float>(detune);
      m_paths = {WritePreset("tuned.tinkertone", preset)};
      Shortcut(panel, Qt::Key_O);
      const int coarse = SliderPos(panel, kIdCoarseTuning);
      const int fine = SliderPos(panel, kIdFineTuning);
      EXPECT_EQ(coarse, std::clamp(500 - detune, 0, 1000));
      // What the tuning handler makes of the two positions.
      EXPECT_EQ((500 - coarse) + (25 - fine), detune);
      EXPECT_EQ(g_synth.GetDetune(), detune);
    }
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(PresetsTest, TheTitleNamesTheSoundAndMarksUnsavedChanges) {
  Run([&](CQuilletDlg& panel) {
    EXPECT_EQ(Title(panel), "Tinkertone");
    // Pitch and volume are not the sound: nothing to save.
    MoveSliderTo(panel, kIdPitch, 300);
    MoveSliderTo(panel, kIdVolume, 20);
    EXPECT_EQ(Title(panel), "Tinkertone");
    MoveSliderTo(panel, kIdOsc1Level, 120);
    EXPECT_EQ(Title(panel), "*Start - Tinkertone");
    MoveSliderTo(panel, kIdOsc1Level, 150);
    EXPECT_EQ(Title(panel), "Start - Tinkertone") << "back to what was opened: nothing unsaved";
    Click(panel, kIdOsc2Noise);
    EXPECT_EQ(Title(panel), "*Start - Tinkertone");
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(PresetsTest, NewIsTheStartingSoundWithTheControlsAsThePanelStartsThem) {
  Run([&](CQuilletDlg& panel) {
    m_paths = {WritePreset("other.tinkertone", MakePreset("Other", kWavePulse, kWaveSine))};
    Shortcut(panel, Qt::Key_O);
    ASSERT_EQ(Title(panel), "Other - Tinkertone");
    Shortcut(panel, Qt::Key_N);
    EXPECT_EQ(CaptureSoundValues(g_synth), StartingPreset().values);
    const struct {
      int id;
      int position;
    } kStart[] = {{kIdOsc1PulseWidth, 50}, {kIdOsc1PwmRate, 397}, {kIdOsc1PwmDepth, 5},
                  {kIdOsc2PulseWidth, 50}, {kIdOsc2PwmRate, 359}, {kIdOsc2PwmDepth, 5},
                  {kIdLfoRate, 2000},      {kIdLfoDepth, 100},    {kIdOsc1Pan, 100},
                  {kIdOsc2Pan, -100},      {kIdOsc1Level, 150},   {kIdOsc2Level, 150},
                  {kIdCoarseTuning, 500},  {kIdFineTuning, 25}};
    for (const auto& s : kStart) EXPECT_EQ(SliderPos(panel, s.id), s.position) << s.id;
    ExpectOscShown(panel, 0, kWavePwm);
    ExpectOscShown(panel, 1, kWavePwm);
    EXPECT_TRUE(IsChecked(panel, kIdLfoSine));
    EXPECT_TRUE(IsChecked(panel, kIdLfoToNone));
    EXPECT_EQ(Title(panel), "Start - Tinkertone");
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(PresetsTest, SaveAsksForAFileOnceThenSavesThere) {
  const std::string first = Path("lead.tinkertone");
  const std::string second = Path("copy.tinkertone");
  Run([&](CQuilletDlg& panel) {
    MoveSliderTo(panel, kIdOsc1Level, 120);
    m_paths = {first};
    Shortcut(panel, Qt::Key_S);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].save);
    EXPECT_EQ(ReadAll(first), FormatPreset({"lead", CaptureSoundValues(g_synth)}));
    EXPECT_EQ(Title(panel), "lead - Tinkertone");

    MoveSliderTo(panel, kIdOsc2Level, 110);
    EXPECT_EQ(Title(panel), "*lead - Tinkertone");
    Shortcut(panel, Qt::Key_S);
    EXPECT_EQ(m_requests.size(), 1u) << "a sound with a file saves without asking";
    EXPECT_EQ(ReadAll(first), FormatPreset({"lead", CaptureSoundValues(g_synth)}));
    EXPECT_EQ(Title(panel), "lead - Tinkertone");

    m_paths = {second};
    Shortcut(panel, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[1].start, first);
    EXPECT_EQ(ReadAll(second), FormatPreset({"copy", CaptureSoundValues(g_synth)}));
    EXPECT_EQ(Title(panel), "copy - Tinkertone");
    // A cancelled Save As changes nothing.
    Shortcut(panel, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Title(panel), "copy - Tinkertone");
    EXPECT_TRUE(m_boxes.Texts().empty());
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(PresetsTest, AFailedSaveSaysWhyAndKeepsTheMark) {
  const std::string nowhere = Path("missing/lead.tinkertone");
  Run([&](CQuilletDlg& panel) {
    MoveSliderTo(panel, kIdOsc1Level, 120);
    m_paths = {nowhere};
    Shortcut(panel, Qt::Key_S);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    const std::string text = m_boxes.Texts()[0];
    EXPECT_NE(text.find(nowhere), std::string::npos) << text;
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    EXPECT_EQ(Title(panel), "*Start - Tinkertone");
    panel.EndDialog(IDCANCEL);
  });
}

struct CloseCase {
  const char* name;
  int answer;
  const char* savePath;  // the file dialog's answer, or nullptr to cancel it
  bool ends;
  bool written;
  int boxes;
};

TEST_F(PresetsTest, ClosingWithUnsavedChangesAsksFirst) {
  const CloseCase kCases[] = {
      {"Cancel keeps the panel", IDCANCEL, nullptr, false, false, 0},
      {"Discard ends it", IDNO, nullptr, true, false, 0},
      {"Save saves, then ends it", IDYES, "saved.tinkertone", true, true, 0},
      {"Save with the file dialog cancelled keeps the panel", IDYES, nullptr, false, false, 0},
      {"a failed Save keeps the panel and says why", IDYES, "missing/saved.tinkertone", false, false, 1},
  };
  for (const CloseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ResetEngine();
    m_boxes.Clear();
    m_questions.clear();
    m_answer = c.answer;
    const std::string path = c.savePath != nullptr ? Path(c.savePath) : std::string();
    bool ended = false;
    const INT_PTR result = Run([&](CQuilletDlg& panel) {
      MoveSliderTo(panel, kIdOsc1Level, 120);
      m_paths.clear();
      if (!path.empty()) m_paths.push_back(path);
      WidgetForTest(panel)->close();
      ended = panel.m_hWnd == nullptr || !WidgetForTest(panel)->isVisible();
      ASSERT_EQ(m_questions.size(), 1u);
      EXPECT_EQ(m_questions[0], "Save the changes to Start before closing?");
      if (!c.ends) {
        EXPECT_FALSE(ended);
        EXPECT_EQ(Title(panel), "*Start - Tinkertone");
        // Escape asks as well; Discard then ends the panel.
        m_answer = IDNO;
        PressKey(panel, kIdVolume, Qt::Key_Escape);
        EXPECT_EQ(m_questions.size(), 2u) << "Escape did not ask";
        EXPECT_TRUE(panel.m_hWnd == nullptr || !WidgetForTest(panel)->isVisible())
            << "Discard did not end it";
      }
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_boxes.Texts().size(), static_cast<size_t>(c.boxes));
    if (c.boxes > 0) {
      EXPECT_NE(m_boxes.Texts()[0].find(path), std::string::npos);
    }
    EXPECT_EQ(!path.empty() && QFile::exists(QString::fromStdString(path)), c.written);
  }
}

TEST_F(PresetsTest, WithNothingChangedEveryEndingEndsAtOnce) {
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    const INT_PTR result = Run([&](CQuilletDlg& panel) { PressKey(panel, kIdVolume, key); });
    EXPECT_EQ(result, key == Qt::Key_Escape ? IDCANCEL : IDOK);
  }
  EXPECT_EQ(Run([&](CQuilletDlg& panel) { WidgetForTest(panel)->close(); }), IDCANCEL);
  // A preset opened and left as it is holds nothing to save either.
  EXPECT_EQ(Run([&](CQuilletDlg& panel) {
              m_paths = {WritePreset("kept.tinkertone", MakePreset("Kept", kWaveSine, kWaveSine))};
              Shortcut(panel, Qt::Key_O);
              PressKey(panel, kIdVolume, Qt::Key_Escape);
            }),
            IDCANCEL);
  EXPECT_TRUE(m_questions.empty());
}

// A file named in another encoding, with no name line: its name is shown and saved
// in a form the reader takes, so the sound saved opens again.
TEST_F(PresetsTest, ASoundOpenedFromALatin1FileNameSavesAndOpensAgain) {
  // Not through QString, which would make the name UTF-8.
  const std::string path = m_dir.path().toStdString() + "/caf\xe9.tinkertone";
  std::ofstream(path) << kPresetFormatLine << "\nosc1.waveform = pulse\n";
  Run([&](CQuilletDlg& panel) {
    m_paths = {path};
    Shortcut(panel, Qt::Key_O);
    EXPECT_EQ(Title(panel), "caf\xEF\xBF\xBD - Tinkertone");
    MoveSliderTo(panel, kIdOsc1Level, 120);
    const SoundValues saved = CaptureSoundValues(g_synth);
    Shortcut(panel, Qt::Key_S);
    ASSERT_EQ(m_requests.size(), 1u) << "saved to the file it came from";
    EXPECT_TRUE(m_boxes.Texts().empty());
    Shortcut(panel, Qt::Key_N);
    m_paths = {path};
    Shortcut(panel, Qt::Key_O);
    EXPECT_TRUE(m_boxes.Texts().empty()) << m_boxes.Texts()[0];
    EXPECT_EQ(CaptureSoundValues(g_synth), saved);
    EXPECT_EQ(Title(panel), "caf\xEF\xBF\xBD - Tinkertone");
    panel.EndDialog(IDCANCEL);
  });
}

// A preset's tuning files go with the sound: saved into another folder, the file
// names them from there. One that cannot be read opens the sound with equal
// temperament and one message naming the file and the reason, and is not saved.
TEST_F(PresetsTest, APresetsTuningFilesAreSavedWithItAndOneThatFailsIsNamedOnce) {
  std::ofstream(Path("nineteen.scl")) << "19 equal steps\n1\n2/1\n";
  std::ofstream(Path("tuned.tinkertone")) << kPresetFormatLine << "\ntuning.scale = nineteen.scl\n";
  std::ofstream(Path("broken.tinkertone")) << kPresetFormatLine << "\ntuning.keyboard = gone.kbm\n";
  QTemporaryDir other;
  const std::string copy = other.path().toStdString() + "/copy.tinkertone";
  const std::string broken = other.path().toStdString() + "/broken.tinkertone";
  Run([&](CQuilletDlg& panel) {
    m_paths = {Path("tuned.tinkertone"), copy};
    Shortcut(panel, Qt::Key_O);
    Shortcut(panel, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(ReadPresetFile(copy).preset.scalePath, Path("nineteen.scl"));

    m_paths = {Path("broken.tinkertone"), broken};
    Shortcut(panel, Qt::Key_O);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    const std::string text = m_boxes.Texts()[0];
    EXPECT_NE(text.find("equal temperament"), std::string::npos) << text;
    EXPECT_NE(text.find(Path("gone.kbm")), std::string::npos) << text;
    Shortcut(panel, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    const PresetRead saved = ReadPresetFile(broken);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.preset.scalePath + saved.preset.keyboardPath, "");
    panel.EndDialog(IDCANCEL);
  });
}

QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

TEST_F(PresetsTest, TheBankIsReachedByKeyboardAndOpensLikeAFile) {
  Run([&](CQuilletDlg& panel) {
    ASSERT_TRUE(ActivatePanel(panel));
    QWidget* focus = ItemWidget(panel, kIdVolume);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F10);
    ASSERT_TRUE(WaitUntil([] { return OpenPopup() != nullptr; }, 5000));
    QMenu* sound = OpenPopup();
    // New, Open, Save, Save As, then Bank past the separator.
    for (int i = 0; i < 4; ++i) QTest::keyClick(sound, Qt::Key_Down);
    QTest::keyClick(sound, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil([&] { return OpenPopup() != nullptr && OpenPopup() != sound; }, 5000));
    QMenu* bank = OpenPopup();
    ASSERT_EQ(bank->actions().size(), 2);
    EXPECT_EQ(bank->actions()[0]->text(), QStringLiteral("00 Zero"));
    EXPECT_EQ(bank->actions()[1]->text(), QStringLiteral("02 One && Only")) << "its own number past the gap";
    // Opened by key, a submenu starts on its first item.
    ASSERT_EQ(bank->activeAction(), bank->actions()[0]);
    QTest::keyClick(bank, Qt::Key_Down);
    QTest::keyClick(bank, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }, 5000));
    EXPECT_EQ(CaptureSoundValues(g_synth), m_bank.sounds[2]->preset.values);
    ExpectOscShown(panel, 0, kWavePulse);
    EXPECT_EQ(Title(panel), "One & Only - Tinkertone");
    // A factory sound has no file of its own: Save asks where to put it.
    Shortcut(panel, Qt::Key_S);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].start, "One & Only.tinkertone");
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(PresetsTest, APresetGivenAtStartOpensAfterTheStartingState) {
  const Preset preset = MakePreset("Given", kWaveTriangle, kWaveSawtooth);
  const std::string path = WritePreset("given.tinkertone", preset);
  Run(
      [&](CQuilletDlg& panel) {
        EXPECT_EQ(CaptureSoundValues(g_synth), preset.values);
        ExpectOscShown(panel, 0, kWaveTriangle);
        EXPECT_EQ(Title(panel), "Given - Tinkertone");
        // The starting state's note and gate stay.
        EXPECT_EQ(g_synth.GetFrequency(), 440);
        EXPECT_TRUE(IsChecked(panel, kIdGate));
        panel.EndDialog(IDCANCEL);
      },
      [&](CQuilletDlg& panel) { panel.OpenAtStart(path); });
  EXPECT_TRUE(m_boxes.Texts().empty());

  // A file that cannot be read: one message naming it and why, and the starting sound.
  const std::string bad = Path("bad.tinkertone");
  std::ofstream(bad) << "not a preset\n";
  ResetEngine();  // as the program starts
  Run(
      [&](CQuilletDlg& panel) {
        EXPECT_EQ(CaptureSoundValues(g_synth), StartingPreset().values);
        EXPECT_EQ(SliderPos(panel, kIdOsc2PwmRate), 359);
        EXPECT_EQ(Title(panel), "Tinkertone");
        panel.EndDialog(IDCANCEL);
      },
      [&](CQuilletDlg& panel) { panel.OpenAtStart(bad); });
  ASSERT_EQ(m_boxes.Texts().size(), 1u);
  EXPECT_NE(m_boxes.Texts()[0].find(bad), std::string::npos) << m_boxes.Texts()[0];
}

TEST_F(PresetsTest, TheMenuIsNamedForAssistiveTechnology) {
  Run([&](CQuilletDlg& panel) {
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(WidgetForTest(panel));
    ASSERT_NE(tree, nullptr);
    QAccessibleInterface* bar = tree->child(0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::MenuBar);
    ASSERT_EQ(bar->childCount(), 4);
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name).toStdString(), "Sound");
    EXPECT_EQ(bar->child(1)->text(QAccessible::Name).toStdString(), "Play");
    EXPECT_EQ(bar->child(2)->text(QAccessible::Name).toStdString(), "MIDI");
    EXPECT_EQ(bar->child(3)->text(QAccessible::Name).toStdString(), "Help");
    // Each menu's items as read: names, and the shortcut or mnemonic as their key.
    const auto read = [&](QMenu* menu) {
      std::vector<std::pair<std::string, std::string>> items;
      QAccessibleInterface* node = menu != nullptr ? QAccessible::queryAccessibleInterface(menu) : nullptr;
      for (int i = 0; node != nullptr && i < node->childCount(); ++i) {
        if (node->child(i)->role() == QAccessible::Separator) continue;
        items.emplace_back(node->child(i)->text(QAccessible::Name).toStdString(),
                           node->child(i)->text(QAccessible::Accelerator).toStdString());
      }
      return items;
    };
    using Items = std::vector<std::pair<std::string, std::string>>;
    const QList<QAction*> menus = MenuBarForTest(panel)->actions();
    EXPECT_EQ(read(menus.value(0)->menu()), (Items{{"New", "Ctrl+N"},
                                                   {"Open…", "Ctrl+O"},
                                                   {"Save", "Ctrl+S"},
                                                   {"Save As…", "Ctrl+Shift+S"},
                                                   {"Bank", "Alt+B"},
                                                   {"Previous Preset", "Ctrl+PgUp"},
                                                   {"Next Preset", "Ctrl+PgDown"},
                                                   {"Undo Program Change", "Alt+U"}}));
    EXPECT_EQ(read(menus.value(1)->menu()), (Items{{"Computer Keyboard Plays Notes", "Ctrl+K"}}));
    EXPECT_EQ(read(menus.value(2)->menu()),
              (Items{{"Channel", "Alt+C"}, {"Bend Range", "Alt+B"}, {"Panic", "Ctrl+Shift+P"}}));
    EXPECT_EQ(read(menus.value(3)->menu()),
              (Items{{"Keyboard Shortcuts", "Alt+K"}, {"Manual", "F1"}, {"About Tinkertone", "Alt+A"}}));
  });
}

unsigned TakeChanges(void* rules) { return static_cast<NoteRules*>(rules)->TakeChanges(); }
bool ReadPrograms(void* rules, ProgramSound* sound) {
  return static_cast<NoteRules*>(rules)->ReadProgramSound(sound);
}

TEST_F(PresetsTest, ProgramChangeShowsTheBankSoundAndCountsAsAChange) {
  NoteRules rules(g_synth);
  const std::vector<std::optional<SoundValues>> programs = ProgramValues(m_bank);
  rules.SetPrograms(programs);
  Run(
      [&](CQuilletDlg& panel) {
        const unsigned char change[] = {0xC3, 2};
        rules.OnMessage(change, 2);
        EXPECT_TRUE(WaitUntil([&] { return IsChecked(panel, kIdOsc1Pulse); }, 5000));
        EXPECT_EQ(CaptureSoundValues(g_synth), m_bank.sounds[2]->preset.values);
        ExpectOscShown(panel, 0, kWavePulse);
        ExpectOscShown(panel, 1, kWavePwm);
        EXPECT_EQ(SliderPos(panel, kIdOsc1PwmRate), 397);
        EXPECT_EQ(SliderPos(panel, kIdCoarseTuning), 377);
        EXPECT_EQ(Title(panel), "*One & Only - Tinkertone");
        // A gap, and a program beyond the bank, change nothing.
        for (const int program : {1, 5}) {
          const unsigned char missing[] = {0xC0, static_cast<unsigned char>(program)};
          rules.OnMessage(missing, 2);
        }
        Pump(50);
        EXPECT_EQ(CaptureSoundValues(g_synth), m_bank.sounds[2]->preset.values);
        EXPECT_EQ(Title(panel), "*One & Only - Tinkertone");
        // Closing now asks: the Program Change is unsaved.
        m_answer = IDNO;
        WidgetForTest(panel)->close();
        EXPECT_EQ(m_questions, std::vector<std::string>{"Save the changes to One & Only before closing?"});
      },
      [&](CQuilletDlg& panel) {
        panel.FollowEngineChanges(&TakeChanges, &rules);
        panel.FollowProgramChanges(&ReadPrograms, &rules);
      });
}

}  // namespace
