#pragma once
// The application's message box: the text with the application's name as caption,
// a warning icon and an OK button. Callable from any thread; blocks the caller
// until the user dismisses it, and returns at once on an abandoned thread.

void ShowAppMessageBox(const char* text);

// The application's name, used as the caption. CWinApp sets it.
void SetMessageBoxCaption(const char* caption);

// Who shows the box: the headless form (standard error) by default, the desktop
// form once the window layer is up, or a test's recorder. Returns the previous one.
using MessageBoxPresenter = void (*)(const char* caption, const char* text);
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);
