#pragma once
// What assistive technology is told about the layer's windows, beyond what Qt's
// own interfaces say: a dialog lists its items in template order (the widgets'
// stacking order is the reverse), a trackbar reports the value its position stands
// for, and a radio button is one (Qt would call it a check box, as it is not
// auto-exclusive), or an indicator, on while checked, once reported as one.

// Installs the interfaces for the layer's widgets; once is enough, more is harmless.
void InstallAccessibility();
