#pragma once
// A pool voice played alone, as the pool would call it, and what a listener
// measures of the samples: peaks, steps, levels in dB.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/poly_voice.h"
#include "engine/waveform_codes.h"

namespace poly_test {

// Oscillator 1 sawtooth at level 1, oscillator 2 off, pans centred, the
// shortest envelope sustaining at 1, full velocity counting fully.
inline PolyVoiceSettings Settings(int waveform1 = kWaveSawtooth, double sampleRate = 48000.0) {
  PolyVoiceSettings s{};
  s.waveform[0] = waveform1;
  s.waveform[1] = kWaveSawtooth;
  s.level[0] = 1.0f;
  s.level[1] = 0.0f;
  s.pan[0] = s.pan[1] = 0.0f;
  s.pulseWidth[0] = s.pulseWidth[1] = 1.0f;
  s.pwmRate[0] = s.pwmRate[1] = 1.0f;
  s.pwmDepth[0] = s.pwmDepth[1] = 0.5f;
  s.osc2TuneCents = 0.0;
  s.referenceHz = 440.0;
  s.sampleRate = sampleRate;
  s.amp = {0.0, 0.0, 1.0, 0.0};
  s.velocityAmount = 1.0;
  return s;
}

struct Stereo {
  std::vector<float> left;
  std::vector<float> right;
};

// Renders frames more, in 256-frame blocks, appending to out; lfo (when not
// empty) holds one ratio per frame from out's current length on.
inline void Play(PolyVoice& voice, const PolyVoiceSettings& s, int frames, Stereo& out, double bend = 0.0,
                 const std::vector<double>& lfo = {}) {
  const size_t at = out.left.size();
  out.left.resize(at + static_cast<size_t>(frames), 0.0f);
  out.right.resize(at + static_cast<size_t>(frames), 0.0f);
  for (int done = 0; done < frames;) {
    const int block = std::min(256, frames - done);
    const double* ratio = lfo.empty() ? nullptr : lfo.data() + at + done;
    voice.Render(s, bend, ratio, out.left.data() + at + done, out.right.data() + at + done, block);
    done += block;
  }
}

// One note from a silent voice: frames frames of it.
inline Stereo PlayNote(const PolyVoiceSettings& s, int note, int frames, double bend = 0.0,
                       const std::vector<double>& lfo = {}, int velocity = 127, uint32_t seed = 1) {
  PolyVoice voice;
  voice.Start(note, velocity, s, seed);
  Stereo out;
  Play(voice, s, frames, out, bend, lfo);
  return out;
}

inline float Peak(const std::vector<float>& x, size_t begin = 0, size_t end = ~size_t{0}) {
  float peak = 0.0f;
  for (size_t i = begin; i < std::min(end, x.size()); ++i) peak = std::max(peak, std::fabs(x[i]));
  return peak;
}

inline double Db(double ratio) { return 20.0 * std::log10(ratio); }

// The largest |x[i] - x[i - 1]| for begin < i < end.
inline float LargestStep(const std::vector<float>& x, size_t begin, size_t end) {
  float step = 0.0f;
  for (size_t i = begin + 1; i < std::min(end, x.size()); ++i)
    step = std::max(step, std::fabs(x[i] - x[i - 1]));
  return step;
}

inline bool AllZero(const std::vector<float>& x) {
  return std::all_of(x.begin(), x.end(), [](float v) { return v == 0.0f; });
}

}  // namespace poly_test
