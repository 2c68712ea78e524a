#include "platform/ui/win_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/message_box/message_box.h"
#include "platform/module/module.h"
#include "platform/settings/settings.h"
#include "platform/ui/icon.h"
#include "platform/ui/qt/message_box_qt.h"

namespace {

// The framework's own state, built on first use: a global application object can
// register itself whatever the order of static initialisation.
struct Framework {
  CWinApp* app = nullptr;
};

Framework& TheFramework() {
  static Framework framework;
  return framework;
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

QtMessageHandler s_qtHandler = nullptr;
const char* s_noDisplayHint = nullptr;  // WinAppMain's, for the handler below

// "; HINT" or "", to close a parenthesis of other hints; " (HINT)" with none.
std::string NoDisplayHint(bool afterOthers) {
  if (s_noDisplayHint == nullptr) return "";
  return (afterOthers ? "; " : " (") + std::string(s_noDisplayHint) + (afterOthers ? "" : ")");
}

// Qt aborts when the display it was pointed at cannot be opened; say plainly
// what is missing and end, instead of a crash with a page about plugins.
void NoDisplayIsFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (s_qtHandler != nullptr) {
      s_qtHandler(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    return;
  }
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "This program needs a desktop session: the display%s%s could not be opened%s.\n",
               display != nullptr ? " " : "", display != nullptr ? display : "",
               NoDisplayHint(false).c_str());
  std::_Exit(1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) {
  TheFramework().app = this;
  if (appName != nullptr) SetAppName(appName);
}

CWinApp::~CWinApp() {
  if (TheFramework().app == this) TheFramework().app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

void CWinApp::SetAppName(const char* name) {
  m_appName = name != nullptr ? name : "";
  m_pszAppName = m_appName.c_str();
  SetMessageBoxCaption(m_pszAppName);
}

void CWinApp::SetRegistryKey(const char* key) {
  m_registryKey = key != nullptr ? key : "";
  m_pszRegistryKey = m_registryKey.c_str();
}

void CWinApp::SetDesktopFileName(const char* name) {
  QGuiApplication::setDesktopFileName(QString::fromUtf8(name != nullptr ? name : ""));
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  if (m_pszRegistryKey == nullptr || m_pszAppName == nullptr) return FALSE;
  return WriteProfileSetting(m_pszRegistryKey, m_pszAppName, section, entry, value) != 0 ? TRUE : FALSE;
}

HICON CWinApp::LoadIcon(UINT resourceId) const { return ::LoadIcon(resourceId); }

void CWinApp::OnHelp() {}

CWinApp* GetWinApp() { return TheFramework().app; }

int WinAppMain(int argc, char** argv, const char* noDisplayHint) {
  s_noDisplayHint = noDisplayHint;
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
    std::fprintf(stderr,
                 "This program needs a desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set "
                 "(QT_QPA_PLATFORM=offscreen runs it without a screen%s).\n",
                 NoDisplayHint(true).c_str());
    return 1;
  }
  CWinApp* app = GetWinApp();
  if (app == nullptr) {
    std::fputs("No application object.\n", stderr);
    return 1;
  }
  s_qtHandler = qInstallMessageHandler(&NoDisplayIsFatal);
  QApplication qtApplication(argc, argv);
  qInstallMessageHandler(s_qtHandler);
  if (app->m_pszAppName == nullptr) {
    char path[MAX_PATH];
    char name[MAX_PATH] = "";
    if (GetModuleFileName(path, MAX_PATH) != 0) SplitPath(path, nullptr, nullptr, name, nullptr);
    app->SetAppName(name);
  }
  InstallDesktopMessageBox();
  // A FALSE start-up skips the message loop.
  if (app->InitInstance() != FALSE) QApplication::exec();
  const int status = app->ExitInstance();
  UninstallDesktopMessageBox();
  return status;
}
