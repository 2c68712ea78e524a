#include "platform/ui/qt/button_widgets.h"

#include <QKeyEvent>

#include "platform/ui/button.h"
#include "platform/ui/qt/focus_mark.h"
#include "platform/ui/qt/radio_groups.h"

namespace {

// BM_GETCHECK, BM_SETCHECK and BM_CLICK, shared by the checkable buttons.
bool CheckMessage(QAbstractButton& button, NativeWindow& window, UINT message, WPARAM wParam,
                  LRESULT* result) {
  switch (message) {
    case BM_GETCHECK:
      *result = button.isChecked() ? BST_CHECKED : BST_UNCHECKED;
      return true;
    case BM_SETCHECK:
      if (button.isChecked() != (wParam == BST_CHECKED)) {
        button.setChecked(wParam == BST_CHECKED);
        window.MarkChanged();
      }
      *result = 0;
      return true;
    case BM_CLICK:
      button.click();
      *result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

PushButtonWidget::PushButtonWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle)
    : QPushButton(parent), NativeWindow(dialog, id, style, exStyle) {
  // Enter is the dialog's to interpret (see DialogWidget::keyPressEvent).
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QAbstractButton::clicked,
          [this] { NotifyParent(WM_COMMAND, MakeCommandParam(static_cast<UINT>(Id()), BN_CLICKED)); });
}

std::unique_ptr<CWnd> PushButtonWidget::CreateTemporary() { return std::make_unique<CButton>(); }

void PushButtonWidget::ShowText() { setText(LineBreaksForQt(Text())); }

void PushButtonWidget::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  PaintFocusMark(*this);
}

LRESULT PushButtonWidget::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BM_CLICK) {
    click();
    return 0;
  }
  if (message == BM_GETCHECK) return BST_UNCHECKED;
  return NativeWindow::DefaultProc(message, wParam, lParam);
}

RadioButtonWidget::RadioButtonWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style,
                                     DWORD exStyle, RadioGroups& groups, int group)
    : QRadioButton(parent), NativeWindow(dialog, id, style, exStyle), m_groups(groups), m_group(group) {
  setAutoExclusive(false);
  connect(this, &QAbstractButton::clicked, [this] { OnClicked(); });
  // Whatever checks or unchecks it, the group's tab stop follows the check.
  connect(this, &QAbstractButton::toggled, [this] { m_groups.PlaceTabStop(m_group); });
}

std::unique_ptr<CWnd> RadioButtonWidget::CreateTemporary() { return std::make_unique<CButton>(); }

void RadioButtonWidget::ShowText() { setText(LineBreaksForQt(Text())); }

void RadioButtonWidget::nextCheckState() { setChecked(true); }

void RadioButtonWidget::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const int key = event->key();
  if (!plain || (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right)) {
    QRadioButton::keyPressEvent(event);
    return;
  }
  // Within the group only, selecting as it goes: one click, so one BN_CLICKED.
  const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
  QAbstractButton* next = m_groups.Next(*this, m_group, forward);
  if (next != nullptr && next != this) {
    next->setFocus(Qt::TabFocusReason);
    next->click();
  }
  event->accept();
}

void RadioButtonWidget::paintEvent(QPaintEvent* event) {
  QRadioButton::paintEvent(event);
  PaintFocusMark(*this);
}

void RadioButtonWidget::OnClicked() {
  m_groups.UncheckOthers(*this, m_group);
  NotifyParent(WM_COMMAND, MakeCommandParam(static_cast<UINT>(Id()), BN_CLICKED));
}

LRESULT RadioButtonWidget::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CheckMessage(*this, *this, message, wParam, &result)) return result;
  return NativeWindow::DefaultProc(message, wParam, lParam);
}

CheckBoxWidget::CheckBoxWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle)
    : QCheckBox(parent), NativeWindow(dialog, id, style, exStyle) {
  connect(this, &QAbstractButton::clicked,
          [this] { NotifyParent(WM_COMMAND, MakeCommandParam(static_cast<UINT>(Id()), BN_CLICKED)); });
}

std::unique_ptr<CWnd> CheckBoxWidget::CreateTemporary() { return std::make_unique<CButton>(); }

void CheckBoxWidget::ShowText() { setText(LineBreaksForQt(Text())); }

void CheckBoxWidget::paintEvent(QPaintEvent* event) {
  QCheckBox::paintEvent(event);
  PaintFocusMark(*this);
}

LRESULT CheckBoxWidget::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CheckMessage(*this, *this, message, wParam, &result)) return result;
  return NativeWindow::DefaultProc(message, wParam, lParam);
}

GroupBoxWidget::GroupBoxWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle)
    : QGroupBox(parent), NativeWindow(dialog, id, style, exStyle) {
  setAlignment((style & BS_CENTER) != 0 ? Qt::AlignHCenter : Qt::AlignLeft);
  // A frame drawn around other items: the clicks are theirs.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

std::unique_ptr<CWnd> GroupBoxWidget::CreateTemporary() { return std::make_unique<CButton>(); }

void GroupBoxWidget::ShowText() { setTitle(LineBreaksForQt(Text())); }
