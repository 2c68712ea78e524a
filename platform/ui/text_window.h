#pragma once
// A window of text to read beside its owner, not modal: read-only, in a fixed-width
// font (a manual's columns line up), scrolling both ways, with a Close button (and
// Escape). One window per title: showing a title that is open again gives it the
// text and raises it. It goes with its owner.
#include <string>

class CWnd;

// Only on the GUI thread.
void ShowTextWindow(CWnd* owner, const char* title, const std::string& text);
