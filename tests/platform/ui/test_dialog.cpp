#include "tests/platform/ui/test_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <iterator>
#include <memory>

#include "platform/ui/qt/ui_test_access.h"

namespace {
int s_argc = 1;
char s_name[] = "platform_ui_tests";
char* s_argv[] = {s_name, nullptr};
std::unique_ptr<QApplication> s_application;
}  // namespace

QApplication& TestQtApp() {
  if (!s_application) s_application = std::make_unique<QApplication>(s_argc, s_argv);
  return *s_application;
}

void EndTestQtApp() { s_application.reset(); }

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

const DialogItemTemplate kItems[] = {
    {DialogItemClass::Button, kAlpha, "&Alpha", 5, 5, 50, 10, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 0},
    {DialogItemClass::Button, kBeta, "Beta", 5, 17, 50, 10, kChild | BS_AUTORADIOBUTTON, 0},
    {DialogItemClass::Static, kSandH, "S&&H", 5, 30, 40, 8, kChild | SS_LEFT | WS_GROUP, 0},
    {DialogItemClass::Button, kGamma, "Gamma", 5, 40, 50, 10, kChild | BS_AUTORADIOBUTTON, 0},
    {DialogItemClass::Button, kDelta, "S&&H", 5, 52, 50, 10, kChild | BS_AUTORADIOBUTTON, 0},
    {DialogItemClass::Trackbar, kVertical, nullptr, 70, 5, 20, 85,
     kChild | TBS_VERT | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP, 0},
    {DialogItemClass::Trackbar, kHorizontal, nullptr, 100, 5, 100, 25,
     kChild | TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 0},
    {DialogItemClass::Button, kStart, "&Go", 100, 40, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {DialogItemClass::Button, kGate, "Gate", 150, 40, 31, 10, WS_CHILD | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {DialogItemClass::Button, kStop, "Two\r\nLines", 100, 60, 50, 24, kChild | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {DialogItemClass::Static, kTwoLines, "Two\r\nLines", 160, 60, 40, 20, kChild | SS_CENTER | WS_GROUP, 0},
    {DialogItemClass::Static, kOneLine, "TwoLines", 160, 85, 40, 20, kChild | SS_CENTER | WS_GROUP,
     WS_EX_TRANSPARENT},
    {DialogItemClass::Button, kLight, nullptr, 5, 70, 10, 8, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 0},
    {DialogItemClass::Button, kPlain, "TwoLines", 100, 90, 50, 24, kChild | BS_PUSHBUTTON, 0},
    {DialogItemClass::Button, -1, "Frame", 2, 0, 60, 85, kChild | BS_GROUPBOX | BS_CENTER, 0},
    {DialogItemClass::Static, -1, nullptr, 95, 5, 1, 100, kChild | SS_ETCHEDVERT, 0},
    {DialogItemClass::Static, -1, "Credit", 5, 110, 100, 8, kChild | SS_LEFT | WS_GROUP | WS_DISABLED, 0},
};

DialogTemplate MakeTemplate(int pointSize) {
  return DialogTemplate{0,
                        0,
                        210,
                        120,
                        "Layer test",
                        "MS Sans Serif",
                        pointSize,
                        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                        WS_EX_APPWINDOW,
                        kItems,
                        static_cast<int>(std::size(kItems))};
}

const DialogTemplate kTemplate8 = MakeTemplate(8);
const DialogTemplate kTemplate16 = MakeTemplate(16);

}  // namespace

const DialogTemplate& TestTemplate(int pointSize) { return pointSize == 16 ? kTemplate16 : kTemplate8; }

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_BN_CLICKED(kStart, &TestDialog::OnStart)
END_MESSAGE_MAP()

INT_PTR TestDialog::RunWith(std::function<void(TestDialog&)> steps, int timeoutMs) {
  TestQtApp();
  QTimer::singleShot(0, [this, steps] {
    // Focus, mnemonics and Enter need the active window.
    QWidget* window = WidgetForTest(*this);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "the dialog never became active";
    steps(*this);
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [this] { EndDialog(-2); });
  guard.start(timeoutMs);
  return DoModal();
}

QWidget* TestDialog::Item(int id) const {
  CWnd* item = GetDlgItem(id);
  return item != nullptr ? WidgetForTest(*item) : nullptr;
}

BOOL TestDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  membersBoundAtInit = m_vertical.m_hWnd != nullptr && m_horizontal.m_hWnd != nullptr &&
                       m_start.m_hWnd != nullptr && m_gate.m_hWnd != nullptr && m_twoLines.m_hWnd != nullptr;
  return TRUE;
}

void TestDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kVertical, m_vertical);
  DDX_Control(pDX, kHorizontal, m_horizontal);
  DDX_Control(pDX, kStart, m_start);
  DDX_Control(pDX, kGate, m_gate);
  DDX_Control(pDX, kTwoLines, m_twoLines);
}

void TestDialog::OnOK() {
  ++okCalls;
  CDialog::OnOK();
}

void TestDialog::OnCancel() {
  ++cancelCalls;
  CDialog::OnCancel();
}

LRESULT TestDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND)
    log.push_back({message, HIWORD(wParam), static_cast<int>(LOWORD(wParam)),
                   CWnd::FromHandle(reinterpret_cast<HWND>(lParam))});
  return CDialog::WindowProc(message, wParam, lParam);
}

void TestDialog::OnVScroll(UINT code, UINT pos, CWnd* sender) {
  log.push_back({WM_VSCROLL, code, sender != nullptr ? sender->GetDlgCtrlID() : 0, sender});
  CDialog::OnVScroll(code, pos, sender);
}

void TestDialog::OnHScroll(UINT code, UINT pos, CWnd* sender) {
  log.push_back({WM_HSCROLL, code, sender != nullptr ? sender->GetDlgCtrlID() : 0, sender});
  CDialog::OnHScroll(code, pos, sender);
}

void TestDialog::OnTimer(UINT_PTR id) {
  log.push_back({WM_TIMER, 0, static_cast<int>(id), nullptr});
  CDialog::OnTimer(id);
}

void TestDialog::OnClose() {
  log.push_back({WM_CLOSE, 0, 0, nullptr});
  CDialog::OnClose();
}

HCURSOR TestDialog::OnQueryDragIcon() { return paintIcon; }

void TestDialog::OnStart() { ++startClicks; }

void TestDialog::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(&paint);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const int cx = GetSystemMetrics(SM_CXICON);
  const int cy = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(&client);
  const int x = (client.right - client.left - cx + 1) / 2;
  const int y = (client.bottom - client.top - cy + 1) / 2;
  DrawIcon(dc, x, y, paintIcon);
  EndPaint(&paint);
}

int InkRows(const QWidget& widget) {
  const QImage image = const_cast<QWidget&>(widget).grab().toImage();
  const int background = qGray(image.pixel(0, 0));
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < background - 80) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}
