#pragma once
class CSynthEngine;

// Brings the engine to the front panel's starting state, so that a render holds
// what Start plays.
void ApplyPanelStart(CSynthEngine& engine);
