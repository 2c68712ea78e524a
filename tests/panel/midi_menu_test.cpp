// The MIDI menu on the program's own MIDI state (app/midi_in_use.*) and real note
// rules, with no JACK client, so the rules run on this thread: the channel and bend
// range as radio items checked on what MIDI hears, one more item for a range the menu
// does not list, a choice applied at once, written to the settings file (its line
// alone) and read back as the next start reads it, the status line after it, and
// Panic ending a sustained chord and the keyboard's keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <utility>
#include <vector>

#include "app/keyboard_notes.h"
#include "app/midi_in_use.h"
#include "app/midi_options.h"
#include "app/sound_status.h"
#include "live_fixture.h"
#include "midi/note_rules.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"

namespace {

constexpr const char* kOrganisation = "Tallowmere";
constexpr const char* kApplication = "Corvane";
constexpr int kZ = 52;  // X11 key code of the note 60
using CommandLineSettings = std::vector<std::pair<std::string, std::string>>;

// The bar's menu, then its submenu, by their texts without the mnemonic.
QMenu* MenuAt(CWnd& panel, const std::vector<QString>& path) {
  QWidget* at = MenuBarForTest(panel);
  for (const QString& name : path) {
    QMenu* found = nullptr;
    for (QAction* action : at != nullptr ? at->actions() : QList<QAction*>{}) {
      if (action->menu() != nullptr && action->text().remove('&') == name) found = action->menu();
    }
    if (found == nullptr) return nullptr;
    at = found;
  }
  return qobject_cast<QMenu*>(at);
}

struct Item {
  std::string text;
  bool checked;
  bool operator==(const Item&) const = default;
};
void PrintTo(const Item& item, std::ostream* os) { *os << item.text << (item.checked ? " (checked)" : ""); }

std::vector<Item> Items(QMenu* menu) {
  std::vector<Item> items;
  for (QAction* action : menu != nullptr ? menu->actions() : QList<QAction*>{}) {
    items.push_back({action->text().remove('&').toStdString(), action->isChecked()});
  }
  return items;
}

QAction* ItemNamed(QMenu* menu, const std::string& text) {
  for (QAction* action : menu != nullptr ? menu->actions() : QList<QAction*>{}) {
    if (action->text().remove('&').toStdString() == text) return action;
  }
  return nullptr;
}

// The menu's texts with the one at checked marked.
std::vector<Item> Checked(std::vector<std::string> texts, const std::string& checked) {
  std::vector<Item> items;
  for (std::string& text : texts) items.push_back({text, text == checked});
  return items;
}

const std::vector<std::string> kChannels = {"Omni", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                            "9",    "10", "11", "12", "13", "14", "15", "16"};
const std::vector<std::string> kRanges = {"0 (off)", "1", "2", "3", "4", "5", "7", "12", "24", "48"};

std::string ReadFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return "";
  return file.readAll().toStdString();
}

void WriteFile(const std::string& path, const std::string& text) {
  ASSERT_TRUE(QFileInfo(QString::fromStdString(path)).dir().mkpath("."));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

// What the program does at start: the options read, given to the rules, and kept
// with their origins for the menu and the status line.
struct ProgramMidi {
  explicit ProgramMidi(const CommandLineSettings& commandLine = {}) {
    const MidiOptions options = ReadMidiOptions(kOrganisation, kApplication, commandLine);
    ApplyMidiOptions(options, rules);
    midi.Begin(options, FindMidiOptionOrigins(commandLine), kOrganisation, kApplication);
  }
  NoteRules rules{g_synth};
  KeyboardNotes keys{rules};
  MidiInUse midi{keys};
};

std::string Describe(void* context, bool playing, bool direct) {
  const MidiInUse& midi = *static_cast<MidiInUse*>(context);
  return SoundStatusText(SoundOutputWords(playing, direct, 48000), midi.Options(), midi.Origins());
}

class MidiMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }

  void Run(ProgramMidi& program, const std::function<void(CQuilletDlg& panel)>& steps) {
    RunPanelPrepared(
        [&](CQuilletDlg& panel) {
          panel.UseMidiMenu(PanelMidiMenu(program.midi));
          panel.DescribeSoundWith(&Describe, &program.midi);
          panel.PlayKeysThrough(&KeyboardNotes::PlayThrough, &program.keys);
        },
        [&](CQuilletDlg& panel) {
          ASSERT_TRUE(ActivatePanel(panel));
          steps(panel);
          panel.EndDialog(IDCANCEL);
        });
  }

  std::string SettingsFile() const { return m_home.File(kOrganisation, kApplication); }

  ScratchConfigHome m_home;
};

// A file with more in it than the menu's two lines, which must stay as they are.
const std::string kKeptAround =
    "; my synth\n[Audio]\nblock_frames=256\n\n[MIDI]\n; the keyboard's channel\nchannel=5\nbend_range=9\n"
    "unknown=kept\n";

TEST_F(MidiMenuTest, ChecksWhatMidiHearsAndAddsARangeItDoesNotList) {
  struct Case {
    std::string file;
    CommandLineSettings commandLine;
    std::string channel;
    std::string range;
    bool listed;  // else the panel adds the range's item, last
  };
  const Case kCases[] = {
      {"", {}, "Omni", "2", true},
      {kKeptAround, {}, "5", "9 (from settings)", false},
      {"[MIDI]\nbend_range=7\n",
       {{"bend_range", "23"}, {"channel", "omni"}},
       "Omni",
       "23 (from the command line)",
       false},
      {"[MIDI]\nbend_range=6\n", {{"bend_range", "24"}}, "Omni", "24", true},
      {"[MIDI]\nbend_range=30\n", {{"bend_range", "48"}}, "Omni", "48", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file + " / " + c.range);
    if (!c.file.empty()) WriteFile(SettingsFile(), c.file);
    ProgramMidi program(c.commandLine);
    Run(program, [&](CQuilletDlg& panel) {
      EXPECT_EQ(Items(MenuAt(panel, {"MIDI", "Channel"})), Checked(kChannels, c.channel));
      std::vector<std::string> ranges = kRanges;
      if (!c.listed) ranges.push_back(c.range);
      EXPECT_EQ(Items(MenuAt(panel, {"MIDI", "Bend Range"})), Checked(ranges, c.range));
    });
  }
}

TEST_F(MidiMenuTest, TheListedRangesAreOnesTheSettingsTake) {
  for (const std::string& text : kRanges) {
    MidiOptions options;
    std::string error;
    EXPECT_TRUE(ApplyMidiOption(&options, "bend_range", text.substr(0, text.find(' ')), &error)) << error;
  }
}

TEST_F(MidiMenuTest, WithoutTheProgramsMidiTheItemsAreGreyed) {
  RunPanelSteps([](CQuilletDlg& panel) {
    for (const char* menu : {"Channel", "Bend Range"}) {
      for (QAction* item : MenuAt(panel, {"MIDI", menu})->actions()) EXPECT_FALSE(item->isEnabled());
    }
    EXPECT_FALSE(ItemNamed(MenuAt(panel, {"MIDI"}), "Panic")->isEnabled());
  });
}

// The file as it was, with the key's line alone now key=value.
std::string WithLine(const std::string& file, const std::string& key, const std::string& value) {
  const size_t start = file.find("\n" + key + "=") + 1;
  const size_t end = file.find('\n', start);
  return file.substr(0, start) + key + "=" + value + file.substr(end);
}

TEST_F(MidiMenuTest, EachChoiceAppliesAtOnceAndIsKeptInItsLineAlone) {
  WriteFile(SettingsFile(), kKeptAround);
  ProgramMidi program;
  Run(program, [&](CQuilletDlg& panel) {
    std::string file = kKeptAround;
    for (size_t channel = 0; channel < kChannels.size(); ++channel) {
      const std::string& text = kChannels[channel];
      SCOPED_TRACE("channel " + text);
      ASSERT_NE(ItemNamed(MenuAt(panel, {"MIDI", "Channel"}), text), nullptr);
      ItemNamed(MenuAt(panel, {"MIDI", "Channel"}), text)->trigger();
      EXPECT_EQ(program.rules.Channel(), static_cast<int>(channel));
      EXPECT_EQ(Items(MenuAt(panel, {"MIDI", "Channel"})), Checked(kChannels, text));
      const std::string value = channel == 0 ? "omni" : text;
      file = WithLine(file, "channel", value);
      EXPECT_EQ(ReadFile(SettingsFile()), file);
      EXPECT_EQ(ReadMidiOptions(kOrganisation, kApplication, {}).channel, static_cast<int>(channel));
      EXPECT_NE(
          ItemText(panel, kIdStatusLine).find(channel == 0 ? "MIDI omni," : "MIDI channel " + text + ","),
          std::string::npos)
          << ItemText(panel, kIdStatusLine);
    }
    for (const std::string& text : kRanges) {
      SCOPED_TRACE("range " + text);
      const std::string value = text.substr(0, text.find(' '));
      ASSERT_NE(ItemNamed(MenuAt(panel, {"MIDI", "Bend Range"}), text), nullptr);
      ItemNamed(MenuAt(panel, {"MIDI", "Bend Range"}), text)->trigger();
      EXPECT_EQ(program.rules.BendRange(), std::stoi(value));
      // The range from the file is no longer in use, and its item has gone.
      EXPECT_EQ(Items(MenuAt(panel, {"MIDI", "Bend Range"})), Checked(kRanges, text));
      file = WithLine(file, "bend_range", value);
      EXPECT_EQ(ReadFile(SettingsFile()), file);
      EXPECT_EQ(ReadMidiOptions(kOrganisation, kApplication, {}).bendRange, std::stoi(value));
      EXPECT_NE(ItemText(panel, kIdStatusLine).find("bend range " + value + " semitones"), std::string::npos)
          << ItemText(panel, kIdStatusLine);
    }
  });
}

TEST_F(MidiMenuTest, AChoiceReplacesWhatTheCommandLineGave) {
  ProgramMidi program({{"channel", "10"}, {"bend_range", "11"}});
  Run(program, [&](CQuilletDlg& panel) {
    EXPECT_EQ(
        ItemText(panel, kIdStatusLine),
        "Stopped; MIDI channel 10 (from the command line), bend range 11 semitones (from the command line)");
    ItemNamed(MenuAt(panel, {"MIDI", "Channel"}), "3")->trigger();
    EXPECT_EQ(ItemText(panel, kIdStatusLine),
              "Stopped; MIDI channel 3, bend range 11 semitones (from the command line)");
    ItemNamed(MenuAt(panel, {"MIDI", "Bend Range"}), "11 (from the command line)")->trigger();
    EXPECT_EQ(ItemText(panel, kIdStatusLine), "Stopped; MIDI channel 3, bend range 11 semitones");
    EXPECT_EQ(ReadFile(SettingsFile()), "[MIDI]\nchannel=3\nbend_range=11\n");
    EXPECT_EQ(Items(MenuAt(panel, {"MIDI", "Bend Range"})).back(), (Item{"11 (from settings)", true}));
  });
}

TEST_F(MidiMenuTest, PanicEndsASustainedChordAndForgetsTheKeyboardsKeys) {
  ProgramMidi program;
  Run(program, [&](CQuilletDlg& panel) {
    panel.SetKeyboardPlays(true);
    const unsigned char pedal[] = {0xB3, 64, 127};
    program.rules.OnMessage(pedal, 3);
    for (unsigned char note : {48, 52, 55}) {
      const unsigned char on[] = {0x93, note, 90};
      program.rules.OnMessage(on, 3);
    }
    SendKeyCode(true, kZ);
    ASSERT_EQ(program.rules.HeldCount(), 4);
    ASSERT_TRUE(program.rules.PedalIsDown());
    ASSERT_GT(g_synth.GetVolume(), 0.0f);
    const int bend = program.rules.Bend();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(program.rules.HeldCount(), 0);
    EXPECT_FALSE(program.rules.PedalIsDown());
    EXPECT_EQ(g_synth.GetVolume(), 0.0f) << "the classic voice is silent";
    EXPECT_EQ(program.rules.Bend(), bend);
    // The key still down was forgotten: its release ends nothing, not the same note
    // MIDI plays since.
    const unsigned char again[] = {0x93, 60, 90};
    program.rules.OnMessage(again, 3);
    SendKeyCode(false, kZ);
    EXPECT_EQ(program.rules.HeldCount(), 1);
    EXPECT_GT(g_synth.GetVolume(), 0.0f);
  });
}

}  // namespace
