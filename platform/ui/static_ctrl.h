#pragma once
// CStatic: a text (SS_LEFT or SS_CENTER, wrapped to its width, "\r\n" a line break,
// "&&" shown as "&"), or an etched vertical line (SS_ETCHEDVERT). A disabled static
// is drawn greyed; one with WS_EX_TRANSPARENT draws no background. SetWindowText
// replaces the text.
#include "platform/ui/wnd.h"

class CStatic : public CWnd {};
