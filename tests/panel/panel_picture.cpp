// Renders the front panel, as it comes up, headless into a PNG with the program's
// own widgets: panel_picture OUTPUT.png [--menu]. With --menu the Sound menu is
// open, opened with F10 as a user would, and drawn where it shows over the panel.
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

int main(int argc, char** argv) {
  const bool withMenu = argc == 3 && QByteArray(argv[2]) == "--menu";
  if (argc != 2 && !withMenu) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [--menu]\n", argv[0]);
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QString output = QString::fromLocal8Bit(argv[1]);
  bool saved = false;
  CQuilletDlg panel(nullptr);
  const PresetBank bank = LoadPresetBank(PresetBankDirectory());
  panel.SetPresetBank(&bank);
  QTimer::singleShot(100, [&] {
    QWidget* window = WidgetForTest(panel);
    if (window != nullptr && withMenu) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
      QApplication::sendEvent(WidgetForTest(*panel.GetDlgItem(1025)), &press);
    }
    QTimer::singleShot(100, [&, window] {
      QPixmap picture = window != nullptr ? window->grab() : QPixmap();
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu != nullptr) {
        QPainter painter(&picture);
        painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
      }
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
