// Renders the front panel, as it comes up, headless into a PNG with the program's
// own widgets, a C major chord held on its piano strip:
// panel_picture OUTPUT.png [--menu | --midi-menu | --open PRESET]. With
// --menu the Sound menu is open, opened with F10 as a user would, and drawn where it
// shows over the panel; with --midi-menu the MIDI menu, its Bend Range open on a
// range from the settings that the menu does not list; with --open the preset file
// opened at start, as `tinkertone PRESET` opens it.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "engine/synth_engine.h"
#include "output/render_thread.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/qt/ui_test_access.h"
#include "presets/preset_bank.h"

namespace {

void Press(QWidget* widget, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

// What a settings file with bend_range = 9 would give.
CQuilletDlg::MidiMenu PictureMidi() {
  CQuilletDlg::MidiMenu menu;
  menu.heard = [](void*) { return CQuilletDlg::MidiHeard{0, 9, "settings"}; };
  return menu;
}

KeySet PictureChord(void*) {
  KeySet keys;
  for (int note : {60, 64, 67}) keys.Add(note);
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  const QByteArray option = argc >= 3 ? QByteArray(argv[2]) : QByteArray();
  const bool withMenu = argc == 3 && (option == "--menu" || option == "--midi-menu");
  const bool withPreset = argc == 4 && option == "--open";
  if (argc != 2 && !withMenu && !withPreset) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [--menu | --midi-menu | --open PRESET]\n", argv[0]);
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QString output = QString::fromLocal8Bit(argv[1]);
  bool saved = false;
  CQuilletDlg panel(nullptr);
  const PresetBank bank = LoadPresetBank(PresetBankDirectory());
  panel.SetPresetBank(&bank);
  panel.UseMidiMenu(PictureMidi());
  panel.FollowSoundingKeys(&PictureChord, nullptr);
  if (withPreset) panel.OpenAtStart(argv[3]);
  QTimer::singleShot(100, [&] {
    QWidget* window = WidgetForTest(panel);
    if (window != nullptr && withMenu) {
      Press(WidgetForTest(*panel.GetDlgItem(1025)), Qt::Key_F10);
      if (option == "--midi-menu") {
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right})
          Press(QApplication::activePopupWidget(), key);
      }
    }
    QTimer::singleShot(100, [&, window] {
      QPixmap picture = window != nullptr ? window->grab() : QPixmap();
      // Every open menu, a submenu over the menu it opened from.
      QPainter painter(&picture);
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(widget);
        if (menu != nullptr && menu->isVisible() && menu->activeAction() != nullptr &&
            menu->activeAction()->menu() != nullptr)
          painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
      }
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu != nullptr) {
        painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
      }
      painter.end();
      saved = window != nullptr && picture.save(output, "PNG");
      panel.EndDialog(IDCANCEL);
    });
  });
  panel.DoModal();
  if (!saved) {
    std::fprintf(stderr, "could not render the panel to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
