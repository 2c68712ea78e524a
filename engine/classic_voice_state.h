#pragma once
// The classic voice's running state, apart from the settings every voice shares:
// where each oscillator's phases stand and its last sample, where the previous
// block's glide ended, and the LFO's phase and value. Only the thread that renders
// writes it. The panel's lights read pwmPhase and lfoPhase, stored once per run of
// frames; tests and tools read and set the rest through CSynthEngine::ClassicState.
// Each is a 32-bit atomic with relaxed access, as the settings are, so that a test
// may look while another thread renders.
#include <atomic>

struct ClassicOscState {
  std::atomic<float> lastSample;  // last sample; Triangle keeps its direction here
  std::atomic<float> phase;       // main phase, in the current waveform's units
  std::atomic<float> pwmPhase;    // pulse-width modulator phase, radians
};

struct ClassicVoiceState {
  ClassicOscState osc[2];
  std::atomic<int> prevFrequency[2];  // where the previous block's glide ended
  std::atomic<float> prevAmplitude[2];
  std::atomic<float> lfoPhase;
  std::atomic<float> lfoValue;
};
