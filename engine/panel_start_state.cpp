/*
 * Runs a fixed sequence of engine calls: both waveforms, the note, both levels and last the sample
 * rate.
 */
#include "engine/panel_start_state.h"

#include "engine/line_out_format.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"

void ApplyPanelStart(CSynthEngine& engine) {
  engine.SetOscWaveform(0, kWavePwm);
  engine.SetOscWaveform(1, kWavePwm);
  engine.NoteOn(69, 80);
  engine.SetOscLevel(0, 0.5f);
  engine.SetOscLevel(1, 0.5f);
  engine.SetSampleRate(kLineOutSampleRate);
}
