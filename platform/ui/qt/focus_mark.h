#pragma once
// The mark around the control that has the keyboard focus. Each focusable widget
// draws it over its own painting, so that it shows whatever the style draws (or
// leaves out) for focus.
class QWidget;

// Two pixels wide at every scale, inside the widget's edge, in the text's colour, which
// stands out against the dialog's face and a slider's fill; nothing without focus.
void PaintFocusMark(QWidget& widget);
