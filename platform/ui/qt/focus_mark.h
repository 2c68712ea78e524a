#pragma once
// The mark around the control that has the keyboard focus. Each focusable widget
// draws it over its own painting, so that it shows whatever the style draws (or
// leaves out) for focus.
class QWidget;

// Two pixels wide at every scale, inside the widget's edge, in a dark shade of the
// highlight colour that stands out against the dialog's face; nothing without focus.
void PaintFocusMark(QWidget& widget);
