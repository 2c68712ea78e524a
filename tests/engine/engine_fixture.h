#pragma once
// Shared fixture for the engine suites: a small, fully determined engine and
// two probes that read per-frame values back out of rendered buffers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "tests/support/full_circle.h"

namespace engine_test {

inline uint32_t Bits(float x) {
  uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Sample rate 8000, centre pan, LFO idle (destination None), phases at 0 and a
// fixed random seed: the setting of the worked sequences.
inline void MakeSmall(CSynthEngine& e) {
  e.sampleRate.store(8000);
  for (int i = 0; i < 2; ++i) {
    e.osc[i].pan.store(0.0f);
    e.ClassicState().osc[i].phase.store(0.0f);
    e.ClassicState().osc[i].lastSample.store(0.0f);
    e.ClassicState().osc[i].pwmPhase.store(0.0f);
  }
  e.lfoDestination.store(0);
  e.lfoWaveform.store(0);
  e.lfoRate.store(0.0f);
  e.lfoDepth.store(0.0f);
  e.ClassicState().lfoPhase.store(0.0f);
  e.ClassicState().lfoValue.store(0.0f);
  e.SeedRandomForTest(12345);
}

// Frequency and amplitude equal before and after the block, so the glide is flat.
inline void Hold(CSynthEngine& e, int osc, int hz, float amplitude) {
  e.ClassicState().prevFrequency[osc].store(hz);
  e.ClassicState().prevAmplitude[osc].store(amplitude);
}

// The frame frequencies a voice runs at. A sawtooth of amplitude 1 at sample
// rate 65536 moves its phase by exactly 2f / 65536 per frame (short runs stay
// below the wrap), so each buffer step reveals that frame's whole-Hz frequency.
inline std::vector<int> FrameFrequencies(CSynthEngine& e, int osc, int targetFrequency, int frameCount) {
  e.sampleRate.store(65536);
  e.osc[osc].pan.store(0.0f);
  e.ClassicState().osc[osc].phase.store(0.0f);
  e.ClassicState().prevAmplitude[osc].store(1.0f);
  std::vector<float> buffer(frameCount, 0.0f);
  engine_detail::RenderOscillator(e, kWaveSawtooth, osc, targetFrequency, 1.0f, buffer.data(), nullptr,
                                  frameCount);
  std::vector<int> result;
  float previous = 0.0f;
  for (float v : buffer) {
    result.push_back(static_cast<int>((static_cast<double>(v) - previous) * 32768.0));
    previous = v;
  }
  return result;
}

// The frame amplitudes a voice runs at: a pulse of width 0 with a positive
// phase sounds +a on every frame.
inline std::vector<float> FrameAmplitudes(CSynthEngine& e, int osc, float targetAmplitude, int frameCount) {
  e.osc[osc].pan.store(0.0f);
  e.osc[osc].pulseWidth.store(0.0f);
  e.ClassicState().osc[osc].phase.store(0.25f);
  e.ClassicState().prevFrequency[osc].store(1);
  std::vector<float> buffer(frameCount, 0.0f);
  engine_detail::RenderOscillator(e, kWavePulse, osc, 1, targetAmplitude, buffer.data(), nullptr, frameCount);
  return buffer;
}

}  // namespace engine_test
