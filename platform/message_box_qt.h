#pragma once
// The desktop form of the application's message box: a warning box with the
// caption, the text and OK. WinAppMain installs it with SetMessageBoxPresenter.
//
// On the GUI thread it runs modally. From any other thread it asks the GUI thread to
// show it and blocks until the box is dismissed; a caller whose thread is abandoned
// (CurrentThreadAbandoned) withdraws its box within about 25 ms and returns, so a
// GUI thread waiting for that thread never deadlocks with it. Without a QApplication
// it writes "<caption>: <text>" to standard error.
void PresentMessageBoxOnDesktop(const char* caption, const char* text);

// Releases every caller still waiting and refuses new boxes from other threads (they
// return at once). WinAppMain calls it before the QApplication goes.
void ShutDownDesktopMessageBoxes();
