/*
 * Puts the save question either to the installed answer function, whose result is returned
 * unchanged, or to a modal message box whose buttons become IDYES, IDNO and IDCANCEL.
 */
#include "platform/ui/question_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "platform/ui/qt/native_window.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

namespace {
QuestionAnswer& Answer() {
  static QuestionAnswer answer;
  return answer;
}
}  // namespace

QuestionAnswer SetQuestionAnswer(QuestionAnswer answer) { return std::exchange(Answer(), std::move(answer)); }

int AskSaveDiscardCancel(CWnd* owner, const char* text) {
  const CWinApp* app = GetWinApp();
  const char* caption = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
  if (text == nullptr) text = "";
  // Asked before any widget is made, so an installed answer needs no window; both strings are
  // non-null by now.
  if (Answer()) return Answer()(caption, text);
  QWidget* parent = owner != nullptr && owner->m_hWnd != nullptr ? owner->m_hWnd->Widget() : nullptr;
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(caption), QString::fromUtf8(text),
                  QMessageBox::NoButton, parent);
  // Our own words: some desktops' themes rename the standard Discard button.
  QPushButton* save = box.addButton(QMessageBox::tr("&Save"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QMessageBox::tr("&Discard"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QMessageBox::tr("&Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  // Compared by pointer, as exec() does not identify added buttons by a standard code. Whatever is
  // neither Save nor Discard counts as Cancel.
  if (box.clickedButton() == save) return IDYES;
  if (box.clickedButton() == discard) return IDNO;
  return IDCANCEL;
}
