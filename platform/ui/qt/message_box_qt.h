#pragma once
// The desktop form of the application's message box: a warning box with the
// caption, the text and OK. WinAppMain installs it and removes it at the end.
//
// On the GUI thread it runs modally. From any other thread it asks the GUI thread to
// show it and blocks until the box is dismissed; a caller whose thread is abandoned
// (CurrentThreadAbandoned) withdraws its box within about 25 ms and returns, so a
// GUI thread waiting for that thread never deadlocks with it. Without a QApplication
// it writes "<caption>: <text>" to standard error.
void PresentMessageBoxOnDesktop(const char* caption, const char* text);

// Makes it the application's presenter (SetMessageBoxPresenter). Call on the GUI
// thread once the QApplication exists: it starts the GUI thread's side that shows
// the boxes other threads ask for.
void InstallDesktopMessageBox();
// Restores the previous presenter, releases every caller still waiting and makes
// later callers on other threads return at once. Call on the GUI thread before the
// QApplication goes.
void UninstallDesktopMessageBox();
