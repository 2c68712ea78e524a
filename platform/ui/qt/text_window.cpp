#include "platform/ui/text_window.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt/native_window.h"
#include "platform/ui/wnd.h"

namespace {

// The marker a text window's dialog carries, so that it is found again by its title.
constexpr const char* kTextWindowName = "tinkertone-text-window";

QDialog* FindTextWindow(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog != nullptr && dialog->objectName() == kTextWindowName && dialog->windowTitle() == title)
      return dialog;
  }
  return nullptr;
}

QDialog* MakeTextWindow(QWidget* parent, const QString& title) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(kTextWindowName);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  auto* text = new QPlainTextEdit(dialog);
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Tab moves on to Close instead of into the text.
  text->setTabChangesFocus(true);
  text->setAccessibleName(title);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(text);
  layout->addWidget(buttons);
  // 80 columns and 30 lines of the font, as a terminal shows a manual.
  const QFontMetrics metrics(text->font());
  dialog->resize(metrics.horizontalAdvance(QString(84, QLatin1Char('m'))), metrics.lineSpacing() * 34);
  return dialog;
}

}  // namespace

void ShowTextWindow(CWnd* owner, const char* title, const std::string& text) {
  const QString name = QString::fromUtf8(title != nullptr ? title : "");
  QDialog* dialog = FindTextWindow(name);
  if (dialog == nullptr) {
    QWidget* parent = owner != nullptr && owner->m_hWnd != nullptr ? owner->m_hWnd->Widget() : nullptr;
    dialog = MakeTextWindow(parent, name);
  }
  dialog->findChild<QPlainTextEdit*>()->setPlainText(QString::fromStdString(text));
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}
