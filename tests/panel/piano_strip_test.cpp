// The piano strip under the panel: it lights the keys the note rules count as
// sounding, whether MIDI (on a thread of its own, as JACK's), the computer keyboard
// or a click played them, and the pedal's; a click plays its key at velocity 100
// until the button comes up, through the keyboard's way to the rules. It follows the
// keyboard's octave shift, and neither Tab nor a screen reader stops on it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QtTest/QTest>
#include <cmath>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "live_fixture.h"
#include "midi/note_rules.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/piano_strip.h"
#include "platform/ui/qt/ui_test_access.h"
#include "tests/midi/midi_messages.h"

namespace {

using namespace midi_messages;
using Event = PlayedNotes::Event;

constexpr int kKeypadMinus = 82, kKeypadPlus = 86, kZ = 52;

KeySet ReadSounding(void* rules) { return static_cast<NoteRules*>(rules)->Sounding(); }

CPianoStrip& Strip(CWnd& panel) { return *dynamic_cast<CPianoStrip*>(panel.GetDlgItem(kIdPianoStrip)); }

std::set<int> LitKeys(CWnd& panel) {
  std::set<int> lit;
  for (int note = 0; note < 128; ++note) {
    if (Strip(panel).IsLit(note)) lit.insert(note);
  }
  return lit;
}

// Low in the key: below the black keys for a white one.
QPoint PointOn(CWnd& panel, int note) {
  RECT key{};
  EXPECT_TRUE(Strip(panel).GetKeyRect(note, &key)) << "note " << note << " is not on the strip";
  return QPoint((key.left + key.right) / 2, key.bottom - 3);
}

std::pair<int, int> Span(CWnd& panel) {
  int lowest = -1;
  int highest = -1;
  RECT key{};
  for (int note = 0; note < 128; ++note) {
    if (!Strip(panel).GetKeyRect(note, &key)) continue;
    if (lowest < 0) lowest = note;
    highest = note;
  }
  return {lowest, highest};
}

// The classic voice's pitch, worked out apart from the engine: equal temperament, A4 440 Hz, truncated.
int Hertz(int note) { return static_cast<int>(440.0 * std::pow(2.0, (note - 69) / 12.0)); }

class PianoStripTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }

  void RunStripPanel(const std::function<void(CQuilletDlg& panel)>& steps) {
    RunPanelPrepared(
        [&](CQuilletDlg& panel) {
          panel.PlayKeysThrough(&PlayedNotes::Play, &m_sink);
          panel.FollowSoundingKeys(&ReadSounding, &m_rules);
        },
        [&](CQuilletDlg& panel) {
          ASSERT_TRUE(ActivatePanel(panel));
          steps(panel);
          panel.EndDialog(IDCANCEL);
        });
  }

  // MIDI as JACK's thread delivers it: on a thread of its own, done before the panel looks.
  void Midi(std::initializer_list<Message> messages) {
    std::thread jack([&] { Send(m_rules, messages); });
    jack.join();
  }

  NoteRules m_rules{g_synth};
  PlayedNotes m_sink{m_rules};
};

TEST_F(PianoStripTest, AClickPlaysItsKeyAtVelocity100UntilTheButtonComesUp) {
  RunStripPanel([&](CQuilletDlg& panel) {
    QWidget* strip = ItemWidget(panel, kIdPianoStrip);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(Span(panel), (std::pair<int, int>{36, 84}));
    // The ends, middle C and a black key between two white ones.
    for (int note : {36, 60, 61, 84}) {
      SCOPED_TRACE(note);
      m_sink.events.clear();
      QTest::mousePress(strip, Qt::LeftButton, {}, PointOn(panel, note));
      EXPECT_EQ(m_sink.events, (std::vector<Event>{{note, 100}}));
      EXPECT_EQ(m_rules.HeldCount(), 1);
      EXPECT_EQ(g_synth.GetFrequency(), Hertz(note));
      EXPECT_TRUE(WaitUntil([&] { return LitKeys(panel) == std::set<int>{note}; }, 5000));
      QTest::mouseRelease(strip, Qt::LeftButton, {}, PointOn(panel, note));
      EXPECT_EQ(m_sink.events, (std::vector<Event>{{note, 100}, {note, 0}}));
      EXPECT_EQ(m_rules.HeldCount(), 0);
      EXPECT_EQ(g_synth.GetVolume(), 0.0f);
      EXPECT_TRUE(WaitUntil([&] { return LitKeys(panel).empty(); }, 5000));
    }
    // Released somewhere else, the key pressed ends; a right click plays nothing.
    m_sink.events.clear();
    QTest::mousePress(strip, Qt::LeftButton, {}, PointOn(panel, 64));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, PointOn(panel, 72));
    QTest::mouseClick(strip, Qt::RightButton, {}, PointOn(panel, 67));
    EXPECT_EQ(m_sink.events, (std::vector<Event>{{64, 100}, {64, 0}}));
    // Another window active while the button is down: the note ends there, once.
    m_sink.events.clear();
    QTest::mousePress(strip, Qt::LeftButton, {}, PointOn(panel, 65));
    panel.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(m_sink.events, (std::vector<Event>{{65, 100}, {65, 0}}));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, PointOn(panel, 65));
    EXPECT_EQ(m_sink.events, (std::vector<Event>{{65, 100}, {65, 0}}));
  });
}

TEST_F(PianoStripTest, LightsWhatMidiTheKeyboardAClickAndThePedalHold) {
  RunStripPanel([&](CQuilletDlg& panel) {
    QWidget* strip = ItemWidget(panel, kIdPianoStrip);
    panel.SetKeyboardPlays(true);
    struct Step {
      const char* name;
      std::function<void()> play;
      std::set<int> lit;
    };
    const Step kSteps[] = {
        {"MIDI notes",
         [&] {
           Midi({On(48, 90), On(52, 90), On(55, 90)});
         },
         {48, 52, 55}},
        {"the keyboard's Z", [&] { SendKeyCode(true, kZ); }, {48, 52, 55, 60}},
        {"a click",
         [&] { QTest::mousePress(strip, Qt::LeftButton, {}, PointOn(panel, 79)); },
         {48, 52, 55, 60, 79}},
        {"MIDI lets go with the pedal down",
         [&] {
           Midi({Cc(64, 127), Off(48), Off(52)});
         },
         {48, 52, 55, 60, 79}},
        {"the keyboard and the click let go",
         [&] {
           SendKeyCode(false, kZ);
           QTest::mouseRelease(strip, Qt::LeftButton, {}, PointOn(panel, 79));
         },
         {48, 52, 55, 60, 79}},
        {"the pedal up", [&] { Midi({Cc(64, 0)}); }, {55}},
        {"a note outside the strip", [&] { Midi({On(100, 90)}); }, {55}},
        {"all notes off", [&] { Midi({Cc(123, 0)}); }, {}},
    };
    for (const Step& step : kSteps) {
      SCOPED_TRACE(step.name);
      step.play();
      EXPECT_TRUE(WaitUntil([&] { return LitKeys(panel) == step.lit; }, 5000));
    }
  });
}

TEST_F(PianoStripTest, FollowsTheKeyboardsOctaveShiftWithinMidisRange) {
  RunStripPanel([&](CQuilletDlg& panel) {
    QWidget* strip = ItemWidget(panel, kIdPianoStrip);
    panel.SetKeyboardPlays(true);
    struct Shift {
      int key;
      std::pair<int, int> span;
    };
    const Shift kShifts[] = {
        {kKeypadPlus, {48, 96}},   {kKeypadPlus, {60, 108}}, {kKeypadPlus, {72, 120}},
        {kKeypadPlus, {72, 120}},  // the keyboard goes no higher
        {kKeypadMinus, {60, 108}}, {kKeypadMinus, {48, 96}}, {kKeypadMinus, {36, 84}},
        {kKeypadMinus, {24, 72}},  {kKeypadMinus, {12, 60}}, {kKeypadMinus, {0, 48}},
        {kKeypadMinus, {0, 48}},  // the keyboard's last octaves lie inside it
    };
    for (const Shift& shift : kShifts) {
      TapKeyCode(shift.key);
      EXPECT_EQ(Span(panel), shift.span);
    }
    // Its leftmost key is the one a click plays.
    m_sink.events.clear();
    QTest::mouseClick(strip, Qt::LeftButton, {}, PointOn(panel, 0));
    EXPECT_EQ(m_sink.events, (std::vector<Event>{{0, 100}, {0, 0}}));
  });
}

TEST_F(PianoStripTest, NeitherTabNorAScreenReaderStopsOnIt) {
  RunStripPanel([&](CQuilletDlg& panel) {
    QWidget* strip = ItemWidget(panel, kIdPianoStrip);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->focusPolicy(), Qt::NoFocus);
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(TemplateAreaForTest(panel));
    ASSERT_NE(area, nullptr);
    ASSERT_GT(area->childCount(), 60);
    for (int i = 0; i < area->childCount(); ++i) EXPECT_NE(area->child(i)->object(), strip) << "child " << i;
    EXPECT_EQ(area->indexOfChild(QAccessible::queryAccessibleInterface(strip)), -1);
    // Tab round the whole panel.
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    for (int press = 0; press < 120; ++press) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_NE(QApplication::focusWidget(), strip);
      if (QApplication::focusWidget() == first) break;
    }
    EXPECT_EQ(QApplication::focusWidget(), first);
  });
}

}  // namespace
