#pragma once
// A small dialog for the layer's tests, with one item of every kind the layer
// offers, and a recorder of what reaches its message map.
#include <functional>
#include <vector>

#include "platform/ui/ui.h"

class QApplication;
class QWidget;

// Made on first use, so that a child process can run WinAppMain, which makes its own.
QApplication& TestQtApp();
void EndTestQtApp();

// Item ids of the test template.
enum TestItem : int {
  kAlpha = 101,  // radio, starts group 1, caption "&Alpha"
  kBeta = 102,   // radio
  kSandH = 201,  // left text "S&&H", starts group 2
  kGamma = 103,  // radio in group 2
  kDelta = 104,  // radio in group 2, caption "S&&H"
  kVertical = 301,
  kHorizontal = 302,
  kStart = 401,     // push "&Go"
  kGate = 501,      // hidden check box with WS_TABSTOP
  kStop = 402,      // push "Two\r\nLines"
  kTwoLines = 202,  // centred text "Two\r\nLines", starts group 3
  kOneLine = 203,   // centred text "TwoLines"
  kLight = 105,     // radio without caption, starts group 4
  kPlain = 404,     // push "TwoLines"
};

struct Notification {
  UINT message;  // WM_VSCROLL, WM_HSCROLL, WM_COMMAND, WM_TIMER, WM_CLOSE
  UINT code;     // scroll code or command notification
  int id;        // the sender's or timer's id
  CWnd* sender;
};

const DialogTemplate& TestTemplate(int pointSize = 8);

class TestDialog : public CDialog {
 public:
  explicit TestDialog(const DialogTemplate& dialogTemplate = TestTemplate()) : CDialog(&dialogTemplate) {}

  // Runs the dialog modally with steps queued inside its loop; a run that the
  // steps do not end is ended with -2 after timeoutMs.
  INT_PTR RunWith(std::function<void(TestDialog&)> steps, int timeoutMs = 10000);

  QWidget* Item(int id) const;

  std::vector<Notification> log;
  int okCalls = 0;
  int cancelCalls = 0;
  int startClicks = 0;
  bool membersBoundAtInit = false;
  HICON paintIcon = nullptr;

  CSliderCtrl m_vertical;
  CSliderCtrl m_horizontal;
  CButton m_start;
  CButton m_gate;
  CStatic m_twoLines;

  // The minimised painting as an application does it.
  void OnPaint();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnVScroll(UINT code, UINT pos, CWnd* sender);
  void OnHScroll(UINT code, UINT pos, CWnd* sender);
  void OnTimer(UINT_PTR id);
  void OnClose();
  HCURSOR OnQueryDragIcon();
  void OnStart();

  DECLARE_MESSAGE_MAP()
};

// Rows of the image holding pixels much darker than its corner: the text's ink.
int InkRows(const QWidget& widget);
