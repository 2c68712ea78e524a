#pragma once
// For tests only: reach the Qt widgets behind windows and drive what a headless
// desktop cannot do (a minimised window's painting).
//
// Running a modal dialog in a test: queue the test's steps before DoModal, e.g.
// QTimer::singleShot(0, [&] { ...; dialog.EndDialog(IDOK); }); they run inside the
// modal loop.
#include <QImage>

#include "platform/ui/wnd.h"

class QMenuBar;
class QPlainTextEdit;
class QWidget;

// The widget behind an attached window, nullptr otherwise.
QWidget* WidgetForTest(const CWnd& window);

// A dialog's template area (its client area, holding the items) and its menu bar;
// nullptr for other windows, and for a dialog without a menu.
QWidget* TemplateAreaForTest(const CWnd& dialog);
QMenuBar* MenuBarForTest(const CWnd& dialog);

// While set, IsIconic reports TRUE and GetClientRect reports clientWidth x
// clientHeight, as a minimised window's small client area would.
void SetIconicForTest(CWnd& window, bool iconic, int clientWidth, int clientHeight);

// Paints the window through WM_PAINT (the message map's handler, BeginPaint, ...)
// into an image of its client size (the size above while iconic), starting from
// transparent.
QImage PaintForTest(CWnd& window);

// The period in ms of the window's timer id, or -1 when it has none.
int TimerPeriodForTest(const CWnd& window, UINT_PTR id);

// The text of the visible text window (ShowTextWindow) with the title, nullptr when none is open.
QPlainTextEdit* TextWindowForTest(const char* title);
