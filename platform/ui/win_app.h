#pragma once
// CWinApp: the application object. Derive from it, make one global instance, and
// let main call WinAppMain:
//
//   class CMyApp : public CWinApp { public: BOOL InitInstance() override; };
//   CMyApp g_app;
//   int main(int argc, char** argv) { return WinAppMain(argc, argv); }
//
// WinAppMain checks for a desktop session (DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM; without one it says so on standard error, with the program's own
// way to run without one when it gives noDisplayHint, and returns 1), creates
// the QApplication, names the application after the executable unless it has a
// name, installs the desktop message box, and calls InitInstance. When InitInstance
// returns FALSE it skips the message loop and returns ExitInstance() (0 by default).
// The framework's own state is built on first use, so a global application object
// may be constructed at static initialisation; no Qt object exists before WinAppMain.
#include <string>

#include "platform/ui/cmd_target.h"
#include "platform/ui/win_defs.h"

class CWnd;

constexpr UINT ID_HELP = 0xE000;

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(const char* appName = nullptr);  // registers itself as the application
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The application's name: the settings' application and the message box caption.
  // Read it here; change it with SetAppName.
  const char* m_pszAppName = nullptr;
  const char* m_pszRegistryKey = nullptr;  // the settings' organisation, set by SetRegistryKey
  CWnd* m_pMainWnd = nullptr;

  virtual BOOL InitInstance();  // TRUE
  virtual int ExitInstance();   // the process's exit status: 0

  // Replaces the name (the previous one is released) and the message box caption.
  void SetAppName(const char* name);
  void SetRegistryKey(const char* key);
  // The desktop entry's name without ".desktop": the desktop matches the running
  // windows to their menu entry and icon by it.
  void SetDesktopFileName(const char* name);
  // Writes entry = value in section of the application's settings file (organisation
  // = the registry key, application = the name; under $XDG_CONFIG_HOME or ~/.config).
  // Returns 1 when written, 0 on failure or without a registry key.
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);
  HICON LoadIcon(UINT resourceId) const;

  void OnHelp();  // the standard Help command: this program has no help, so nothing

  DECLARE_MESSAGE_MAP()

 private:
  std::string m_appName;
  std::string m_registryKey;
};

// The application object, or nullptr before one is constructed.
CWinApp* GetWinApp();

int WinAppMain(int argc, char** argv, const char* noDisplayHint = nullptr);
