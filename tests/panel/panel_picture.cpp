// Renders the front panel, as it comes up, headless into a PNG with the program's
// own widgets: panel_picture OUTPUT.png
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "engine/synth_engine.h"
#include "output/render_thread.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/qt/ui_test_access.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QString output = QString::fromLocal8Bit(argv[1]);
  bool saved = false;
  CQuilletDlg panel(nullptr);
  QTimer::singleShot(100, [&] {
    QWidget* window = WidgetForTest(panel);
    saved = window != nullptr && window->grab().save(output, "PNG");
    panel.EndDialog(IDCANCEL);
  });
  panel.DoModal();
  if (!saved) {
    std::fprintf(stderr, "could not render the panel to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
