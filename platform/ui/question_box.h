#pragma once
// A question about unsaved changes, over the owner window: the text, a question
// icon and the buttons Save, Discard and Cancel, with the application's name as
// caption. Tests answer it instead of a user (SetQuestionAnswer).
#include <functional>

#include "platform/ui/win_defs.h"

class CWnd;

// IDYES for Save (the default button), IDNO for Discard, IDCANCEL for Cancel,
// Escape or the box's close button. Only on the GUI thread.
int AskSaveDiscardCancel(CWnd* owner, const char* text);

// For tests: while set, the answer is asked instead of showing the box. Returns
// the previous one; an empty one brings the box back.
using QuestionAnswer = std::function<int(const char* caption, const char* text)>;
QuestionAnswer SetQuestionAnswer(QuestionAnswer answer);
