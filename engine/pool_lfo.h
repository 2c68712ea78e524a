#pragma once
// The voice pool's one LFO, apart from the classic voice's: stepped once per frame
// for all the pool's voices, whether or not one sounds, with the shapes' arithmetic
// the classic LFO uses (engine/lfo_step.h). Sample and hold draws from a stream of
// its own, seeded from the engine's seed.
#include <cstdint>

#include "engine/random_generator.h"

struct PoolLfoSettings {
  int shape;  // an LfoShape code; another one holds the value where it stands
  float rate;
  float depth;
  int destination;  // an LfoDestination code
  int sampleRate;
};

class PoolLfo {
 public:
  static constexpr int kMostFrames = 256;

  void Seed(uint32_t seed) { m_random.state = seed; }

  // Steps `frames` frames (at most kMostFrames); values, when not null, gets the
  // value after each frame's step.
  void Run(const PoolLfoSettings& settings, int frames, float* values);

 private:
  float m_phase = 0.0f;
  float m_value = 0.0f;
  // The sine's value not yet formed: its phase and depth.
  bool m_sinePending = false;
  double m_sinePhase = 0.0;
  double m_sineDepth = 0.0;
  RandomStream m_random{1};
};

// The Amplitude destination's gain factor, shared by every voice: as classic's, (value + 1) / 2 within 0..1.
float LfoGainFactor(float value);
// The Frequency destination's pitch move as a ratio: value x 2 semitones.
double LfoPitchRatio(float value);
