#include "platform/ui/file_dialog.h"

#include <QFileDialog>
#include <utility>

#include "platform/ui/qt/native_window.h"
#include "platform/ui/wnd.h"

namespace {
FileDialogAnswer& Answer() {
  static FileDialogAnswer answer;
  return answer;
}
}  // namespace

FileDialogAnswer SetFileDialogAnswer(FileDialogAnswer answer) {
  return std::exchange(Answer(), std::move(answer));
}

BOOL AskFilePath(CWnd* owner, const FileDialogRequest& request, std::string* path) {
  if (path == nullptr) return FALSE;
  if (Answer()) return Answer()(request, path);
  QWidget* parent = owner != nullptr && owner->m_hWnd != nullptr ? owner->m_hWnd->Widget() : nullptr;
  QFileDialog dialog(parent, QString::fromStdString(request.title), QString::fromStdString(request.start));
  const QString extension = QString::fromStdString(request.extension);
  dialog.setNameFilters({QStringLiteral("%1 (*.%2)").arg(QString::fromStdString(request.typeName), extension),
                         QFileDialog::tr("All files (*)")});
  if (request.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(extension);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FALSE;
  *path = dialog.selectedFiles().constFirst().toStdString();
  return TRUE;
}
