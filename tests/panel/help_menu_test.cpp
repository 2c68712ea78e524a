// The Help menu: the keyboard shortcuts listed from the menus' and the keyboard's
// own tables, the manual page's text in a window, and About with what is in use.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/manual_text.h"
#include "app/sound_status.h"
#include "panel/panel_ids.h"
#include "panel/panel_menu.h"
#include "panel/piano_keys.h"
#include "panel/shortcut_list.h"
#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"

namespace {

class HelpMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
};

QAction* HelpItem(CWnd& panel, const QString& text) {
  for (QAction* menu : MenuBarForTest(panel)->actions()) {
    if (menu->text() != "&Help") continue;
    for (QAction* item : menu->menu()->actions()) {
      if (item->text().remove('&') == text) return item;
    }
  }
  return nullptr;
}

// The open window's text, after choosing its Help item.
std::string Shown(CWnd& panel, const QString& item, const char* title) {
  QAction* action = HelpItem(panel, item);
  if (action == nullptr) return "no Help > " + item.toStdString();
  action->trigger();
  QPlainTextEdit* text = nullptr;
  if (!WaitUntil([&] { return (text = TextWindowForTest(title)) != nullptr; }, 5000)) return "no window";
  return text->toPlainText().toStdString();
}

// Each item of the running menu bar that has a shortcut, as "Sound > Save": what the
// user finds, built from the template by the window layer.
void ShortcutsOf(QWidget* menu, const std::string& path,
                 std::vector<std::pair<std::string, std::string>>* found) {
  for (QAction* action : menu->actions()) {
    const std::string place = (path.empty() ? "" : path + " > ") + action->text().remove('&').toStdString();
    if (action->menu() != nullptr) {
      ShortcutsOf(action->menu(), place, found);
    } else if (!action->shortcut().isEmpty()) {
      found->emplace_back(action->shortcut().toString().toStdString(), place);
    }
  }
}

// Whether a line gives the key, then what it does.
bool Lists(const std::string& text, const std::string& key, const std::string& what) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  " + key + " ") && line.ends_with(" " + what)) return true;
  }
  return false;
}

TEST_F(HelpMenuTest, TheShortcutsAreEveryMenuShortcutAndTheKeyboardsNotes) {
  RunPanelSteps([](CQuilletDlg& panel) {
    const std::string text = Shown(panel, "Keyboard Shortcuts", "Keyboard Shortcuts");
    std::vector<std::pair<std::string, std::string>> shortcuts;
    ShortcutsOf(MenuBarForTest(panel), "", &shortcuts);
    ASSERT_GE(shortcuts.size(), 7u);
    for (const auto& [key, place] : shortcuts)
      EXPECT_TRUE(Lists(text, key, place)) << key << " " << place << "\n" << text;
    for (const PianoKey& key : PianoKeys()) {
      EXPECT_TRUE(Lists(text, key.label, NoteName(key.note) + " (note " + std::to_string(key.note) + ")"))
          << key.label << "\n"
          << text;
    }
    EXPECT_TRUE(Lists(text, "Ctrl+Shift+P", "MIDI > Panic")) << text;
    EXPECT_TRUE(Lists(text, "Z", "C4 (note 60)")) << text;
    EXPECT_TRUE(Lists(text, "7", "A#5 (note 82)")) << text;
    EXPECT_TRUE(Lists(text, "Keypad -", "every note key an octave down")) << text;
    EXPECT_NE(text.find("while Play > Computer Keyboard Plays Notes is on"), std::string::npos) << text;
    // Chosen again, the same window shows it.
    HelpItem(panel, "Keyboard Shortcuts")->trigger();
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      windows += widget->isVisible() && widget->windowTitle() == "Keyboard Shortcuts" ? 1 : 0;
    }
    EXPECT_EQ(windows, 1);
  });
}

TEST_F(HelpMenuTest, AShortcutAddedToAMenuTableIsListed) {
  const MenuItemTemplate kTools[] = {{"&Jump\tCtrl+J", 9001, MF_STRING}, {"&Quiet", 9002, MF_STRING}};
  const MenuItemTemplate kMore[] = {{"&Tools", 0, MF_POPUP, kTools, 2}, {"&Go && Stop\tF7", 9003, MF_STRING}};
  const MenuItemTemplate kBar[] = {{"&Extra", 0, MF_POPUP, kMore, 2}};
  const MenuTemplate menu = {kBar, 1};
  const std::string text = ShortcutListText(menu, 9002);
  EXPECT_TRUE(Lists(text, "Ctrl+J", "Extra > Tools > Jump")) << text;
  EXPECT_TRUE(Lists(text, "F7", "Extra > Go & Stop")) << text;
  EXPECT_EQ(text.find("Quiet\n"), std::string::npos) << "an item without a shortcut has no line";
  EXPECT_NE(text.find("while Extra > Tools > Quiet is on"), std::string::npos) << text;
  EXPECT_EQ(ShortcutListText(PanelMenu(), kIdKeyboardPlays).find("Jump"), std::string::npos);
}

// Every line of the page's source that is plain text, with no request or escape,
// is in the window's text (spaces apart, as the page is filled and justified).
TEST_F(HelpMenuTest, TheManualWindowShowsTheManualPage) {
  QFile page(TINKERTONE_MAN_PAGE);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  std::vector<std::string> plain;
  std::istringstream source(page.readAll().toStdString());
  for (std::string line; std::getline(source, line);) {
    if (!line.empty() && line[0] != '.' && line[0] != '\'' && line.find_first_of("\\@") == std::string::npos)
      plain.push_back(line);
  }
  ASSERT_GT(plain.size(), 100u);
  const auto words = [](const std::string& text) {
    std::istringstream in(text);
    std::string joined;
    for (std::string word; in >> word;) joined += word + " ";
    return joined;
  };
  RunPanelPrepared([](CQuilletDlg& panel) { panel.SetManual(ManualText()); },
                   [&](CQuilletDlg& panel) {
                     const std::string shown = words(Shown(panel, "Manual", "Tinkertone Manual"));
                     EXPECT_EQ(shown.rfind("TINKERTONE(1) ", 0), 0u) << shown.substr(0, 80);
                     for (const std::string& line : plain)
                       EXPECT_NE(shown.find(words(line)), std::string::npos) << line;
                     panel.EndDialog(IDCANCEL);
                   });
  RunPanelSteps([](CQuilletDlg& panel) { EXPECT_FALSE(HelpItem(panel, "Manual")->isEnabled()); });
}

std::string Describe(void*, bool playing, bool direct) {
  MidiOptions midi;
  midi.channel = 3;
  return SoundStatusText(SoundOutputWords(playing, direct, 48000), midi, MidiOptionOrigins{});
}

TEST_F(HelpMenuTest, AboutNamesTheVersionLicenceHomePageAndWhatIsInUse) {
  RunPanelPrepared([](CQuilletDlg& panel) { panel.DescribeSoundWith(&Describe, nullptr); },
                   [](CQuilletDlg& panel) {
                     EXPECT_EQ(Shown(panel, "About Tinkertone", "About Tinkertone"),
                               std::string("Tinkertone ") + TINKERTONE_VERSION +
                                   "\nA small software synthesizer\n\nLicence: MIT\n"
                                   "Home page: https://tinkertone.example.org/\n\n"
                                   "In use: Stopped; MIDI channel 3, bend range 2 semitones\n");
                     panel.EndDialog(IDCANCEL);
                   });
}

}  // namespace
