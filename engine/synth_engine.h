#pragma once
// The synthesis engine: every sound parameter, the classic voice's running state
// (engine/classic_voice_state.h), the voice pool of the other voice modes
// (engine/voice_pool.h), and the block renderer that turns them into two float
// channels. The engine has no lock: the front panel writes parameters
// while the render thread renders, so every field is a 32-bit atomic accessed
// with relaxed loads and stores, and a change may land in the middle of a block.
// Code outside the engine reads and writes the settings through the setters and
// getters; only tests reach the fields.

#include <atomic>
#include <cstdint>

#include "engine/classic_voice_state.h"
#include "engine/queued_note_sink.h"
#include "engine/random_generator.h"
#include "engine/voice_pool.h"

class CSynthEngine;

namespace engine_detail {
// One oscillator's block of a known waveform code, added into the buffers, gliding
// from the classic voice's prevFrequency/prevAmplitude towards the targets (Noise
// takes no frequency). The block renderer's step, and the engine suites' probe.
void RenderOscillator(CSynthEngine& engine, int waveform, int oscIndex, int targetFrequency,
                      float targetAmplitude, float* channel1, float* channel2, int frameCount);
}  // namespace engine_detail

// One oscillator's settings.
struct SynthOsc {
  std::atomic<int> waveform;      // an OscWaveform code (engine/waveform_codes.h)
  std::atomic<float> level;       // mix level 0..1
  std::atomic<float> pan;         // -1 (channel 1 only) .. +1 (channel 2 only)
  std::atomic<float> pulseWidth;  // Pulse duty cycle 0..1
  std::atomic<float> pwmRate;     // pulse-width modulator rate, Hz
  std::atomic<float> pwmDepth;    // pulse-width modulation depth 0..1
  std::atomic<int> bandLimit;     // a BandLimitCode; only kBandLimitOn band-limits
};

// SetFrequency raises a pitch below this to it.
constexpr int kLowestFrequency = 10;

// The voice pool's ranges: its setters clamp to them, and a NaN leaves the value as it was.
constexpr int kMostVoices = 32;
constexpr float kLongestEnvelopeSeconds = 10.0f;
constexpr float kOsc2TuneCents = 2400.0f;  // either way
constexpr float kLowestReference = 400.0f;
constexpr float kHighestReference = 480.0f;

class CSynthEngine {
 public:
  CSynthEngine();
  CSynthEngine(const CSynthEngine&) = delete;
  CSynthEngine& operator=(const CSynthEngine&) = delete;

  SynthOsc osc[2];
  std::atomic<int> frequency;  // base pitch, whole Hz
  std::atomic<float> volume;   // note amplitude and master volume
  std::atomic<int> detune;     // Hz added to frequency for oscillator 2
  std::atomic<int> gate;
  std::atomic<float> lfoRate;       // Hz
  std::atomic<float> lfoDepth;      // 0..1
  std::atomic<int> lfoDestination;  // an LfoDestination code
  std::atomic<int> lfoWaveform;     // an LfoShape code
  std::atomic<int> sampleRate;

  // The voice pool's settings; the classic voice ignores every one of them.
  std::atomic<int> voiceMode;          // a VoiceModeCode as given; VoiceModeOf says how it plays
  std::atomic<int> voiceCount;         // 1..kMostVoices
  std::atomic<float> ampAttack;        // seconds, 0..10
  std::atomic<float> ampDecay;         // seconds, 0..10
  std::atomic<float> ampSustain;       // 0..1
  std::atomic<float> ampRelease;       // seconds, 0..10
  std::atomic<float> ampVelocity;      // 0..1: how far velocity scales a note's level
  std::atomic<float> osc2Tune;         // cents oscillator 2 sounds from the note, -2400..2400
  std::atomic<float> tuningReference;  // A4 in Hz, 400..480
  // The voice pool's output level, 0..1: not a sound parameter, and unlike classic's
  // volume no note, controller or Program Change touches it. Starts at 1.
  std::atomic<float> master;

  // The classic voice's running state, for the engine, tests and tools.
  ClassicVoiceState& ClassicState() { return m_classic; }
  const ClassicVoiceState& ClassicState() const { return m_classic; }

  void SetOscWaveform(int osc, int waveform);
  int GetOscWaveform(int osc) const;
  void SetOscLevel(int osc, float x);
  float GetOscLevel(int osc) const;
  void SetOscPan(int osc, float x);
  float GetOscPan(int osc) const;
  void SetOscPulseWidth(int osc, float x);
  float GetOscPulseWidth(int osc) const;
  void SetOscPwmRate(int osc, float x);
  float GetOscPwmRate(int osc) const;
  void SetOscPwmDepth(int osc, float x);
  float GetOscPwmDepth(int osc) const;
  void SetOscBandLimit(int osc, int code);
  int GetOscBandLimit(int osc) const;
  void SetFrequency(int hz);
  int GetFrequency() const;
  void SetVolume(float x);
  float GetVolume() const;
  void SetDetune(int hz);
  int GetDetune() const;
  void SetGate(int g);
  int GetGate() const;
#if TINKERTONE_SCRATCH_ROW
  // The scratch build's row: kept, never heard.
  void SetScratch(float x) { scratch.store(x, std::memory_order_relaxed); }
  float GetScratch() const { return scratch.load(std::memory_order_relaxed); }
  std::atomic<float> scratch{0.0f};
#endif
  void SetSampleRate(int rate);
  int GetSampleRate() const;
  void SetLfoRate(float x);
  float GetLfoRate() const;
  void SetLfoDepth(float x);
  float GetLfoDepth() const;
  void SetLfoDestination(int d);
  int GetLfoDestination() const;
  void SetLfoWaveform(int w);
  int GetLfoWaveform() const;
  void SetVoiceMode(int code);
  int GetVoiceMode() const;
  void SetVoiceCount(int count);
  int GetVoiceCount() const;
  void SetAmpAttack(float seconds);
  float GetAmpAttack() const;
  void SetAmpDecay(float seconds);
  float GetAmpDecay() const;
  void SetAmpSustain(float level);
  float GetAmpSustain() const;
  void SetAmpRelease(float seconds);
  float GetAmpRelease() const;
  void SetAmpVelocity(float amount);
  float GetAmpVelocity() const;
  void SetOsc2Tune(float cents);
  float GetOsc2Tune() const;
  void SetTuningReference(float hz);
  float GetTuningReference() const;
  void SetMaster(float level);
  float GetMaster() const;
  // The voice pool's tuning, a table of the keys or null for equal temperament (classic
  // keeps its whole hertz). Never from a sound thread, and from one thread at a time:
  // it reaches the notes started after the block it lands in; sounding notes keep their pitch.
  void SetKeyTable(const tuning::KeyTable* keys) { m_pool.SetKeyTable(keys); }
  void NoteOff();
  void NoteOn(int note, int velocity);
  // The whole-Hz pitch NoteOn gives a note number; a fractional number (a bent
  // note) goes through the same float steps and truncation. No 10 Hz floor.
  static int NoteFrequency(double note);
  bool IsLfoIndicatorLit() const;
  bool IsOscIndicatorLit(int osc) const;

  // Clears both buffers (a null one is skipped) and renders one block of the voice
  // mode set: the classic voice's two oscillators, or the voice pool. The pool's
  // tuning set since the last block is taken, then its queued note events are
  // delivered; a change of mode shows from here.
  void Render(float* channel1, float* channel2, int frameCount);

  // The voice pool's note events, for note rules on the thread that renders.
  NoteSink& PoolNotes() { return m_pool; }
  // The same events from rules on another thread, crossing to the next Render; the
  // transport starts and stops it around each run of a renderer.
  QueuedNoteSink& PoolNoteQueue() { return m_poolQueue; }

  // Advances the LFO one sample and modulates the caller's frame values; either may be null.
  void StepLfo(int* frequency, float* amplitude);

  // Tests only: make Noise and Sample and hold reproducible, and show where the
  // generator stands. The program never calls them.
  void SeedRandomForTest(uint32_t seed);
  uint32_t RandomStateForTest() const;

 private:
  friend void engine_detail::RenderOscillator(CSynthEngine&, int, int, int, float, float*, float*, int);

  // Both oscillators' calls in one pass, where that gives exactly what one
  // after the other gives: each waveform Sine to PWM, the LFO not Sample and hold.
  // Returns false, having done nothing, where it does not.
  bool RenderTogether(const int waveform[2], const int targetFrequency[2], const float targetAmplitude[2],
                      float* channel1, float* channel2, int frameCount);

  // The classic voice's block into cleared buffers; `ending` glides it to silence
  // instead of to its volume, as a note off would, and starts the next from silence.
  void RenderClassic(float* channel1, float* channel2, int frameCount, bool ending);

  ClassicVoiceState m_classic;
  CRandomGenerator m_random;
  VoicePool m_pool{*this};
  QueuedNoteSink m_poolQueue;
};

// The program's one engine; defined by the application beside its other globals.
extern CSynthEngine g_synth;
