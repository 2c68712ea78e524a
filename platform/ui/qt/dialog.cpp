#include "platform/ui/dialog.h"

#include <QApplication>
#include <memory>

#include "platform/ui/dialog_template.h"
#include "platform/ui/qt/dialog_widget.h"

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (pDX == nullptr || pDX->m_pDlgWnd == nullptr || pDX->m_pDlgWnd->m_hWnd == nullptr) return;
  NativeWindow* item = pDX->m_pDlgWnd->m_hWnd->FindItem(id);
  if (item != nullptr && control.m_hWnd != item) item->Attach(&control);
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_template(nullptr), m_parent(parent) {}

CDialog::CDialog(const DialogTemplate* dialogTemplate, CWnd* parent)
    : m_templateId(0), m_template(dialogTemplate), m_parent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  const DialogTemplate* dialogTemplate =
      m_template != nullptr ? m_template : FindDialogResource(m_templateId);
  if (dialogTemplate == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    return -1;
  QWidget* parentWidget =
      m_parent != nullptr && m_parent->m_hWnd != nullptr ? m_parent->m_hWnd->Widget() : nullptr;
  auto window = std::make_unique<DialogWidget>(*dialogTemplate, parentWidget);
  window->Attach(this);
  window->Send(WM_INITDIALOG, 0, 0);
  const int result = window->Ended() ? window->Result() : window->exec();
  // The window goes with the run; every member bound to it is detached.
  window.reset();
  return result;
}

void CDialog::EndDialog(int result) {
  if (auto* window = dynamic_cast<DialogWidget*>(m_hWnd); window != nullptr) window->End(result);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  LRESULT result = 0;
  if (DispatchMapped(message, wParam, lParam, &result)) return result;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      return 0;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      return 0;
    }
  }
  return DefWindowProc(message, wParam, lParam);
}
