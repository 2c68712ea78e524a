#pragma once
// Puts the program's engine g_synth back to its start values, as a fresh start of the
// program would have it. Only while no render thread runs.
void ResetEngine();
