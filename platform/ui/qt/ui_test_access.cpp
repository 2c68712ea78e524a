#include "platform/ui/qt/ui_test_access.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/ui/qt/dialog_widget.h"
#include "platform/ui/qt/native_window.h"

QWidget* WidgetForTest(const CWnd& window) {
  return window.m_hWnd != nullptr ? window.m_hWnd->Widget() : nullptr;
}

QWidget* TemplateAreaForTest(const CWnd& dialog) {
  auto* widget = dynamic_cast<DialogWidget*>(dialog.m_hWnd);
  return widget != nullptr ? widget->TemplateArea() : nullptr;
}

QMenuBar* MenuBarForTest(const CWnd& dialog) {
  auto* widget = dynamic_cast<DialogWidget*>(dialog.m_hWnd);
  return widget != nullptr ? widget->MenuBar() : nullptr;
}

void SetIconicForTest(CWnd& window, bool iconic, int clientWidth, int clientHeight) {
  if (window.m_hWnd != nullptr) window.m_hWnd->SetIconicForTest(iconic, clientWidth, clientHeight);
}

QImage PaintForTest(CWnd& window) {
  if (window.m_hWnd == nullptr) return QImage();
  const RECT client = window.m_hWnd->ClientRect();
  QImage image(client.right, client.bottom, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Only the window itself: its items would cover what WM_PAINT drew.
  window.m_hWnd->Widget()->render(&image, QPoint(), QRegion(0, 0, client.right, client.bottom),
                                  QWidget::RenderFlags());
  return image;
}

int TimerPeriodForTest(const CWnd& window, UINT_PTR id) {
  return window.m_hWnd != nullptr ? window.m_hWnd->TimerPeriod(id) : -1;
}

QPlainTextEdit* TextWindowForTest(const char* title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog == nullptr || !dialog->isVisible() || dialog->windowTitle() != QString::fromUtf8(title))
      continue;
    if (auto* text = dialog->findChild<QPlainTextEdit*>()) return text;
  }
  return nullptr;
}
