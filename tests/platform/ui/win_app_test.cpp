// The framework's start: a desktop session is required; with one, InitInstance runs
// with a QApplication and the desktop message box, and a FALSE start-up ends the
// process with status 0 and no message loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/message_box/message_box.h"
#include "platform/ui/qt/message_box_qt.h"
#include "platform/ui/win_app.h"

namespace {

class ScopedUnset {
 public:
  explicit ScopedUnset(const char* name) : m_name(name) {
    const char* value = std::getenv(name);
    m_had = value != nullptr;
    if (m_had) m_value = value;
    unsetenv(name);
  }
  ~ScopedUnset() {
    if (m_had) setenv(m_name, m_value.c_str(), 1);
  }

 private:
  const char* m_name;
  std::string m_value;
  bool m_had = false;
};

struct ProbeApp : CWinApp {
  BOOL InitInstance() override {
    const MessageBoxPresenter current = SetMessageBoxPresenter(nullptr);
    SetMessageBoxPresenter(current);
    std::fprintf(stderr, "init ran: qt=%d name=%s desktop-box=%d\n",
                 qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr ? 1 : 0, m_pszAppName,
                 current == &PresentMessageBoxOnDesktop ? 1 : 0);
    return FALSE;
  }
};

// The program's own way to run without a display, when it gives one, is named beside
// the framework's.
TEST(WinAppMain, WithoutADesktopSessionItSaysSoAndFails) {
  ScopedUnset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), platform("QT_QPA_PLATFORM");
  ProbeApp app;
  char name[] = "tinkertone";
  char* argv[] = {name, nullptr};
  const struct {
    const char* hint;
    const char* said;
  } cases[] = {
      {nullptr, "is set (QT_QPA_PLATFORM=offscreen runs it without a screen).\n"},
      {"--headless runs it bare",
       "is set (QT_QPA_PLATFORM=offscreen runs it without a screen; --headless runs it bare).\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    const int status = WinAppMain(1, argv, c.hint);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_EQ(err.rfind("This program needs a desktop session: neither DISPLAY nor WAYLAND_DISPLAY ", 0), 0u)
        << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    EXPECT_EQ(err.find("init ran"), std::string::npos) << err;
  }
}

void RunProbeApp(const char* noDisplayHint = nullptr) {
  ProbeApp app;
  char name[] = "tinkertone";
  char* argv[] = {name, nullptr};
  std::exit(WinAppMain(1, argv, noDisplayHint));
}

void RunProbeAppOnAnUnreachableDisplay(const char* noDisplayHint) {
  ScopedUnset wayland("WAYLAND_DISPLAY"), platform("QT_QPA_PLATFORM");
  setenv("DISPLAY", ":4093", 1);
  RunProbeApp(noDisplayHint);
}

TEST(WinAppMain, ADisplayThatCannotBeOpenedIsSaidPlainly) {
  EXPECT_EXIT(RunProbeAppOnAnUnreachableDisplay(nullptr), testing::ExitedWithCode(1),
              "needs a desktop session: the display :4093 could not be opened\\.\n");
  EXPECT_EXIT(
      RunProbeAppOnAnUnreachableDisplay("--headless runs it bare"), testing::ExitedWithCode(1),
      "needs a desktop session: the display :4093 could not be opened \\(--headless runs it bare\\)\\.\n");
}

TEST(WinAppMain, FalseStartUpEndsWithStatusZero) {
  // In a child process: WinAppMain makes the process's QApplication.
  EXPECT_EXIT(RunProbeApp(), testing::ExitedWithCode(0),
              "init ran: qt=1 name=platform_ui_tests desktop-box=1");
}

}  // namespace
