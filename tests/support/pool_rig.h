#pragma once
// An engine playing the voice pool for the pool's suites: a plain sound (oscillator 1
// a sine at level 1, oscillator 2 off, centred, no envelope to speak of, full level at
// any velocity) at 48 kHz, note events through both kinds of voice as the note rules
// send them, and the amplitude of one note's tone in what was rendered.
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/classic_note_sink.h"
#include "engine/split_note_sink.h"
#include "engine/synth_engine.h"
#include "engine/tuning.h"
#include "engine/waveform_codes.h"

namespace pool_test {

constexpr int kRate = 48000;
constexpr int kFadeFrames = 64;   // a fade at 48 kHz
constexpr int kTailFrames = 144;  // a steal's tail, at most 3 ms
constexpr int kWindow = 16384;    // the measuring window: tones two semitones apart stand apart

inline double NoteHz(int note) { return tuning::NoteFrequency(note, 0.0, 440.0); }

// The amplitude of a sine at `hz` in samples[from, from + count), Hann-windowed.
inline double ToneAmplitude(const std::vector<float>& samples, size_t from, size_t count, double hz) {
  double re = 0.0, im = 0.0, weights = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / count);
    const double angle = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate;
    re += w * samples[from + i] * std::cos(angle);
    im += w * samples[from + i] * std::sin(angle);
    weights += w;
  }
  return 2.0 * std::hypot(re, im) / weights;
}

inline float Peak(const std::vector<float>& samples, size_t from, size_t count) {
  float peak = 0.0f;
  for (size_t i = from; i < from + count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

class PoolRig {
 public:
  explicit PoolRig(int mode = kVoicePoly) {
    engine.SeedRandomForTest(3);
    engine.SetSampleRate(kRate);
    for (int i = 0; i < 2; ++i) {
      engine.SetOscWaveform(i, kWaveSine);
      engine.SetOscPan(i, 0.0f);
    }
    engine.SetOscLevel(0, 1.0f);
    engine.SetOscLevel(1, 0.0f);
    engine.SetAmpAttack(0.0f);
    engine.SetAmpDecay(0.0f);
    engine.SetAmpSustain(1.0f);
    engine.SetAmpRelease(0.0f);
    engine.SetAmpVelocity(0.0f);
    engine.SetVoiceCount(32);
    engine.SetVoiceMode(mode);
    // The mode takes hold at a render; an empty one changes nothing else outside classic.
    if (mode != kVoiceClassic) engine.Render(nullptr, nullptr, 0);
  }

  // Renders `frames` more frames onto the recording, in blocks of at most `block`.
  void Render(int frames, int block = 256) {
    std::vector<float> a(static_cast<size_t>(block)), b(static_cast<size_t>(block));
    for (int done = 0; done < frames; done += block) {
      const int n = std::min(block, frames - done);
      engine.Render(a.data(), b.data(), n);
      left.insert(left.end(), a.begin(), a.begin() + n);
      right.insert(right.end(), b.begin(), b.begin() + n);
    }
  }

  // The amplitude of the note's tone over the next kWindow frames, rendered for it.
  double Measure(int note) {
    if (left.size() < m_measured + kWindow) Render(static_cast<int>(m_measured + kWindow - left.size()));
    return ToneAmplitude(left, m_measured, kWindow, NoteHz(note));
  }
  // The next measurements are of frames from here on.
  void MeasureFromHere() { m_measured = left.size(); }

  CSynthEngine engine;
  ClassicNoteSink classic{engine};
  SplitNoteSink notes{classic, engine.PoolNotes()};
  std::vector<float> left, right;

 private:
  size_t m_measured = 0;
};

// What one voice of the plain sound measures, played alone.
inline double OneVoice(int note) {
  PoolRig rig;
  rig.notes.NoteOn(note, 100);
  rig.Render(kTailFrames);
  rig.MeasureFromHere();
  return rig.Measure(note);
}

}  // namespace pool_test
