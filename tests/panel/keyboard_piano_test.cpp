// The computer keyboard as a piano: off at start, and once on, keys taken by their
// X11 key codes play notes through the note rules, while the panel's own keys keep
// their meaning.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <utility>
#include <vector>

#include "live_fixture.h"
#include "midi/note_rules.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"

namespace {

// X11 key codes.
constexpr int kZ = 52, kS = 39, kX = 53, kM = 58, kQ = 24, kI = 31, kKeypadMinus = 82, kKeypadPlus = 86;
constexpr int kTab = 23;

using Event = PlayedNotes::Event;

class KeyboardPianoTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }

  void RunPlayingPanel(const std::function<void(CQuilletDlg& panel)>& steps) {
    RunPanelPrepared([&](CQuilletDlg& panel) { panel.PlayKeysThrough(&PlayedNotes::Play, &m_sink); },
                     [&](CQuilletDlg& panel) {
                       ASSERT_TRUE(ActivatePanel(panel));
                       steps(panel);
                       panel.EndDialog(IDCANCEL);
                     });
  }

  NoteRules m_rules{g_synth};
  PlayedNotes m_sink{m_rules};
};

std::string Title(CWnd& panel) {
  char text[256] = {};
  panel.GetWindowText(text, sizeof text);
  return text;
}

// The menu bar's item, found by its text, in any of the bar's menus.
QAction* KeyboardItem(CWnd& panel) {
  QMenuBar* bar = MenuBarForTest(panel);
  if (bar == nullptr) return nullptr;
  for (QAction* menu : bar->actions()) {
    if (menu->menu() == nullptr) continue;
    for (QAction* item : menu->menu()->actions()) {
      if (item->text().contains("Keyboard Plays Notes")) return item;
    }
  }
  return nullptr;
}

TEST_F(KeyboardPianoTest, TheMenuItemAndItsShortcutTurnThePlayingOnAndOff) {
  RunPlayingPanel([&](CQuilletDlg& panel) {
    QAction* item = KeyboardItem(panel);
    ASSERT_NE(item, nullptr) << "no keyboard item in the menu bar";
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return panel.KeyboardPlays(); }, 5000));
    EXPECT_TRUE(item->isChecked());
    TapKeyCode(kZ);
    EXPECT_EQ(m_sink.events, (std::vector<Event>{{60, 100}, {60, 0}}));
    item->trigger();
    EXPECT_TRUE(WaitUntil([&] { return !panel.KeyboardPlays(); }, 5000));
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(Title(panel), "Tinkertone");
    // Turned off while a key is down: the note ends with it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return panel.KeyboardPlays(); }, 5000));
    SendKeyCode(true, kX);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return !panel.KeyboardPlays(); }, 5000));
    EXPECT_EQ(m_sink.events.back(), (Event{62, 0}));
    EXPECT_EQ(m_rules.HeldCount(), 0);
  });
}

TEST_F(KeyboardPianoTest, OffAtStartTheLettersDoNothing) {
  RunPlayingPanel([&](CQuilletDlg& panel) {
    EXPECT_FALSE(panel.KeyboardPlays());
    QWidget* focus = QApplication::focusWidget();
    for (int key : {kZ, kS, kQ, kI, kKeypadPlus}) TapKeyCode(key);
    EXPECT_TRUE(m_sink.events.empty());
    EXPECT_EQ(QApplication::focusWidget(), focus);
    EXPECT_EQ(Title(panel), "Tinkertone");
  });
}

TEST_F(KeyboardPianoTest, KeysPlayNotesLegatoAndAutoRepeatRetriggersNothing) {
  RunPlayingPanel([&](CQuilletDlg& panel) {
    panel.SetKeyboardPlays(true);
    EXPECT_EQ(Title(panel), "Tinkertone (keyboard plays notes)");
    QWidget* focus = QApplication::focusWidget();
    SendKeyCode(true, kZ);
    EXPECT_EQ(g_synth.GetFrequency(), 261);
    // The keyboard's auto-repeat: releases and presses marked as repeats.
    SendKeyCode(false, kZ, true);
    SendKeyCode(true, kZ, true);
    SendKeyCode(true, kX);  // legato up to D
    EXPECT_EQ(g_synth.GetFrequency(), 293);
    EXPECT_EQ(m_rules.HeldCount(), 2);
    SendKeyCode(false, kX);
    EXPECT_EQ(g_synth.GetFrequency(), 261) << "back to the key still held";
    SendKeyCode(false, kZ);
    EXPECT_EQ(m_rules.HeldCount(), 0);
    EXPECT_EQ(g_synth.GetVolume(), 0.0f);
    TapKeyCode(kM);
    TapKeyCode(kQ);
    TapKeyCode(kS);
    TapKeyCode(kI);
    EXPECT_EQ(m_sink.events, (std::vector<Event>{{60, 100},
                                                 {62, 100},
                                                 {62, 0},
                                                 {60, 0},
                                                 {71, 100},
                                                 {71, 0},
                                                 {72, 100},
                                                 {72, 0},
                                                 {61, 100},
                                                 {61, 0},
                                                 {84, 100},
                                                 {84, 0}}));
    EXPECT_EQ(QApplication::focusWidget(), focus) << "the letters move no focus";
    panel.SetKeyboardPlays(false);
    EXPECT_EQ(Title(panel), "Tinkertone");
    TapKeyCode(kZ);
    EXPECT_EQ(m_sink.events.size(), 12u);
  });
}

TEST_F(KeyboardPianoTest, OctaveShiftsStopWhereAKeyWouldLeaveTheMidiRange) {
  RunPlayingPanel([&](CQuilletDlg& panel) {
    panel.SetKeyboardPlays(true);
    for (int i = 0; i < 7; ++i) TapKeyCode(kKeypadMinus);
    TapKeyCode(kZ);
    TapKeyCode(kI);
    // A key held across a shift ends the note it started.
    SendKeyCode(true, kZ);
    for (int i = 0; i < 12; ++i) TapKeyCode(kKeypadPlus);
    SendKeyCode(false, kZ);
    TapKeyCode(kZ);
    TapKeyCode(kI);
    EXPECT_EQ(m_sink.events, (std::vector<Event>{{0, 100},
                                                 {0, 0},
                                                 {24, 100},
                                                 {24, 0},
                                                 {0, 100},
                                                 {0, 0},
                                                 {96, 100},
                                                 {96, 0},
                                                 {120, 100},
                                                 {120, 0}}));
  });
}

TEST_F(KeyboardPianoTest, LosingTheFocusReleasesOnlyTheKeyboardsNotes) {
  RunPlayingPanel([&](CQuilletDlg& panel) {
    panel.SetKeyboardPlays(true);
    const unsigned char midiOn[] = {0x90, 69, 90};
    m_rules.OnMessage(midiOn, 3);
    SendKeyCode(true, kZ);
    SendKeyCode(true, kQ);
    EXPECT_EQ(m_rules.HeldCount(), 3);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(m_rules.HeldCount(), 1);
    EXPECT_EQ(g_synth.GetFrequency(), 440) << "the MIDI note sounds on";
    EXPECT_EQ(m_sink.events, (std::vector<Event>{{60, 100}, {72, 100}, {72, 0}, {60, 0}}));
    ASSERT_TRUE(ActivatePanel(panel));
    // Their releases, which the other window had, do nothing now.
    SendKeyCode(false, kZ);
    EXPECT_EQ(m_sink.events.size(), 4u);
  });
}

TEST_F(KeyboardPianoTest, ANoteHeldByAKeyAndByMidiIsOneHeldNote) {
  RunPlayingPanel([&](CQuilletDlg& panel) {
    panel.SetKeyboardPlays(true);
    const unsigned char midiOn[] = {0x90, 60, 90};
    m_rules.OnMessage(midiOn, 3);
    SendKeyCode(true, kZ);
    EXPECT_EQ(m_rules.HeldCount(), 1);
    const unsigned char midiOff[] = {0x80, 60, 0};
    m_rules.OnMessage(midiOff, 3);
    EXPECT_EQ(m_rules.HeldCount(), 0) << "a release from either ends it";
    EXPECT_EQ(g_synth.GetVolume(), 0.0f);
    SendKeyCode(false, kZ);
    EXPECT_EQ(m_rules.HeldCount(), 0);
  });
}

TEST_F(KeyboardPianoTest, ThePanelsOwnKeysKeepTheirMeaning) {
  RunPlayingPanel([&](CQuilletDlg& panel) {
    panel.SetKeyboardPlays(true);
    ItemWidget(panel, kIdStart)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ItemWidget(panel, kIdOsc1PwmRate));
    const int before = SliderPos(panel, kIdOsc1PwmRate);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(SliderPos(panel, kIdOsc1PwmRate), before + 1);
    EXPECT_FLOAT_EQ(g_synth.GetOscPwmRate(0), static_cast<float>((400 - before - 1) / 100.0));
    // Tab's own key code reaches the dialog too: the focus moves on, and nothing plays.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, kTab, 0, 0);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    EXPECT_EQ(QApplication::focusWidget(), ItemWidget(panel, kIdOsc1PwmDepth));
    EXPECT_TRUE(m_sink.events.empty());
    ItemWidget(panel, kIdOsc1Pwm)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(IsChecked(panel, kIdOsc1Noise));
    // Escape still ends the panel, after the question the changed sound asks.
    QuestionAnswers discard(IDNO);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(discard.asked.size(), 1u);
    EXPECT_FALSE(panel.IsWindowVisible()) << "Escape still ends the panel";
  });
}

}  // namespace
