#pragma once
// CDialog: a dialog built from a template (see dialog_template.h), run modally.
//
// DoModal creates the window and its items, sends WM_INITDIALOG (which calls
// OnInitDialog), shows the dialog and runs until EndDialog; then the window and its
// items are destroyed, bound members are detached, and DoModal returns the code
// given to EndDialog (-1 when no window could be made: no QApplication, no template).
//
// Default endings: Enter is the OK command (a push button with the focus is clicked
// instead), Escape the Cancel command; the title bar's close button sends WM_CLOSE,
// whose default handling is the Cancel command. The commands IDOK and IDCANCEL,
// when no map entry takes them, call OnOK and OnCancel, which end the dialog.
//
// The base OnInitDialog runs the data exchange (DoDataExchange) and returns TRUE;
// an override calls it first:
//   BOOL CMyDlg::OnInitDialog() { CDialog::OnInitDialog(); ...; return TRUE; }
//   void CMyDlg::DoDataExchange(CDataExchange* pDX) {
//     CDialog::DoDataExchange(pDX);
//     DDX_Control(pDX, 1045, m_osc2Pan);
//   }
#include "platform/ui/wnd.h"

struct DialogTemplate;
class CDialog;

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate)
      : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

// Attaches control (a CSliderCtrl, CButton or CStatic member) to the dialog item id;
// from then on the member stands for the item and is the sender of its
// notifications. A missing id leaves the member unattached.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  // Built on a registered template (RegisterDialogResource), looked up at DoModal.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  // Built on a template given directly.
  explicit CDialog(const DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  void EndDialog(int result);  // ends the modal run with result

  virtual BOOL OnInitDialog();
  BOOL UpdateData(BOOL saveAndValidate = TRUE);  // runs DoDataExchange

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual void OnOK();      // EndDialog(IDOK)
  virtual void OnCancel();  // EndDialog(IDCANCEL)

 private:
  UINT m_templateId;
  const DialogTemplate* m_template;
  CWnd* m_parent;
};
