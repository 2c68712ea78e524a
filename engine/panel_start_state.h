#pragma once
// The engine calls that bring a fresh engine to the front panel's starting state:
// both oscillators on PWM at level 0.5, note 69 at velocity 80, the line-out's
// sample rate. The panel's initialisation makes them, and the renderer makes the
// same calls so that a render holds what Start plays.
class CSynthEngine;

// Keeps the calls in the panel's order: the engine's state depends on it.
void ApplyPanelStart(CSynthEngine& engine);
