#include "tools/start_state.h"

#include "engine/line_out_format.h"
#include "engine/synth_engine.h"

// These calls and their order must match the engine calls of the front panel's
// initialisation: a change there must be made here too.
void ApplyPanelStart(CSynthEngine& engine) {
  engine.SetOscWaveform(0, 4);
  engine.SetOscWaveform(1, 4);
  engine.NoteOn(69, 80);
  engine.SetOscLevel(0, 0.5f);
  engine.SetOscLevel(1, 0.5f);
  engine.SetSampleRate(kLineOutSampleRate);
}
