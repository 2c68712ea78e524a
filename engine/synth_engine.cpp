// Parameters, their clamps, note-on and the indicator queries.

#include "engine/synth_engine.h"

#include <cmath>
#include <ctime>

#include "engine/engine_math.h"
#include "engine/line_out_format.h"
#include "engine/relaxed_atomic.h"
#include "engine/waveform_codes.h"

using engine_detail::Load;
using engine_detail::Store;

namespace {

constexpr float kHalfCircle = 3.1415927f;

// Upper bound first, both tests strict: 0 and 1 pass unchanged.
float ClampUnit(float x) {
  if (x > 1.0f) return 1.0f;
  if (x < 0.0f) return 0.0f;
  return x;
}

float ClampNonNegative(float x) { return x < 0.0f ? 0.0f : x; }

// Within lowest..highest, infinities to the ends; a NaN keeps what the field holds.
void StoreClamped(std::atomic<float>& field, float x, float lowest, float highest) {
  if (std::isnan(x)) return;
  Store(field, x < lowest ? lowest : x > highest ? highest : x);
}

}  // namespace

CSynthEngine::CSynthEngine() : m_random(static_cast<uint32_t>(std::time(nullptr))) {
  m_pool.Seed(m_random.State());
  const float startPan[2] = {1.0f, -1.0f};
  const float startPhase[2] = {0.05f, 0.0f};
  const float startPwmRate[2] = {0.03f, 0.4f};
  for (int i = 0; i < 2; ++i) {
    Store(osc[i].waveform, 0);
    Store(osc[i].level, 0.0f);
    Store(osc[i].pan, startPan[i]);
    Store(m_classic.osc[i].lastSample, 0.0f);
    Store(m_classic.osc[i].phase, startPhase[i]);
    Store(osc[i].pulseWidth, 0.5f);
    Store(m_classic.osc[i].pwmPhase, startPhase[i]);
    Store(osc[i].pwmRate, startPwmRate[i]);
    Store(osc[i].pwmDepth, 0.95f);
    Store(osc[i].bandLimit, kBandLimitOff);
  }
  Store(frequency, 440);
  Store(volume, 0.0f);
  for (int i = 0; i < 2; ++i) {
    Store(m_classic.prevFrequency[i], 0);
    Store(m_classic.prevAmplitude[i], 0.0f);
  }
  Store(detune, 2);
  Store(gate, 1);
  Store(lfoRate, 0.0f);
  Store(lfoDepth, 0.0f);
  Store(lfoDestination, 0);
  Store(lfoWaveform, 0);
  Store(m_classic.lfoPhase, 0.0f);
  Store(m_classic.lfoValue, 0.0f);
  Store(sampleRate, kLineOutSampleRate);
  Store(voiceMode, kVoiceClassic);
  Store(voiceCount, 16);
  Store(ampAttack, 0.005f);
  Store(ampDecay, 0.3f);
  Store(ampSustain, 0.8f);
  Store(ampRelease, 0.3f);
  Store(ampVelocity, 1.0f);
  Store(osc2Tune, 0.0f);
  Store(tuningReference, 440.0f);
  Store(master, 1.0f);
}

void CSynthEngine::SetOscWaveform(int i, int waveform) { Store(osc[i].waveform, waveform); }
int CSynthEngine::GetOscWaveform(int i) const { return Load(osc[i].waveform); }
void CSynthEngine::SetOscLevel(int i, float x) { Store(osc[i].level, ClampUnit(x)); }
float CSynthEngine::GetOscLevel(int i) const { return Load(osc[i].level); }
void CSynthEngine::SetOscPan(int i, float x) { Store(osc[i].pan, x); }
float CSynthEngine::GetOscPan(int i) const { return Load(osc[i].pan); }
void CSynthEngine::SetOscPulseWidth(int i, float x) { Store(osc[i].pulseWidth, ClampUnit(x)); }
float CSynthEngine::GetOscPulseWidth(int i) const { return Load(osc[i].pulseWidth); }
void CSynthEngine::SetOscPwmRate(int i, float x) { Store(osc[i].pwmRate, ClampNonNegative(x)); }
float CSynthEngine::GetOscPwmRate(int i) const { return Load(osc[i].pwmRate); }
void CSynthEngine::SetOscPwmDepth(int i, float x) { Store(osc[i].pwmDepth, ClampUnit(x)); }
float CSynthEngine::GetOscPwmDepth(int i) const { return Load(osc[i].pwmDepth); }
void CSynthEngine::SetOscBandLimit(int i, int code) { Store(osc[i].bandLimit, code); }
int CSynthEngine::GetOscBandLimit(int i) const { return Load(osc[i].bandLimit); }

void CSynthEngine::SetFrequency(int hz) { Store(frequency, hz < kLowestFrequency ? kLowestFrequency : hz); }
int CSynthEngine::GetFrequency() const { return Load(frequency); }
void CSynthEngine::SetVolume(float x) { Store(volume, x); }
float CSynthEngine::GetVolume() const { return Load(volume); }
void CSynthEngine::SetDetune(int hz) { Store(detune, hz); }
int CSynthEngine::GetDetune() const { return Load(detune); }

void CSynthEngine::SetGate(int g) {
  Store(gate, g);
  if (g != 0) NoteOff();
}

int CSynthEngine::GetGate() const { return Load(gate); }
void CSynthEngine::SetSampleRate(int rate) { Store(sampleRate, rate); }
int CSynthEngine::GetSampleRate() const { return Load(sampleRate); }
void CSynthEngine::SetLfoRate(float x) { Store(lfoRate, ClampNonNegative(x)); }
float CSynthEngine::GetLfoRate() const { return Load(lfoRate); }
void CSynthEngine::SetLfoDepth(float x) { Store(lfoDepth, ClampUnit(x)); }
float CSynthEngine::GetLfoDepth() const { return Load(lfoDepth); }
void CSynthEngine::SetLfoDestination(int d) { Store(lfoDestination, d); }
int CSynthEngine::GetLfoDestination() const { return Load(lfoDestination); }
void CSynthEngine::SetLfoWaveform(int w) { Store(lfoWaveform, w); }
int CSynthEngine::GetLfoWaveform() const { return Load(lfoWaveform); }
void CSynthEngine::SetVoiceMode(int code) { Store(voiceMode, code); }
int CSynthEngine::GetVoiceMode() const { return Load(voiceMode); }
void CSynthEngine::SetVoiceCount(int count) {
  Store(voiceCount, count < 1 ? 1 : count > kMostVoices ? kMostVoices : count);
}
int CSynthEngine::GetVoiceCount() const { return Load(voiceCount); }
void CSynthEngine::SetAmpAttack(float s) { StoreClamped(ampAttack, s, 0.0f, kLongestEnvelopeSeconds); }
float CSynthEngine::GetAmpAttack() const { return Load(ampAttack); }
void CSynthEngine::SetAmpDecay(float s) { StoreClamped(ampDecay, s, 0.0f, kLongestEnvelopeSeconds); }
float CSynthEngine::GetAmpDecay() const { return Load(ampDecay); }
void CSynthEngine::SetAmpSustain(float x) { StoreClamped(ampSustain, x, 0.0f, 1.0f); }
float CSynthEngine::GetAmpSustain() const { return Load(ampSustain); }
void CSynthEngine::SetAmpRelease(float s) { StoreClamped(ampRelease, s, 0.0f, kLongestEnvelopeSeconds); }
float CSynthEngine::GetAmpRelease() const { return Load(ampRelease); }
void CSynthEngine::SetAmpVelocity(float x) { StoreClamped(ampVelocity, x, 0.0f, 1.0f); }
float CSynthEngine::GetAmpVelocity() const { return Load(ampVelocity); }
void CSynthEngine::SetOsc2Tune(float c) { StoreClamped(osc2Tune, c, -kOsc2TuneCents, kOsc2TuneCents); }
float CSynthEngine::GetOsc2Tune() const { return Load(osc2Tune); }
void CSynthEngine::SetTuningReference(float hz) {
  StoreClamped(tuningReference, hz, kLowestReference, kHighestReference);
}
float CSynthEngine::GetTuningReference() const { return Load(tuningReference); }
void CSynthEngine::SetMaster(float x) { StoreClamped(master, x, 0.0f, 1.0f); }
float CSynthEngine::GetMaster() const { return Load(master); }

void CSynthEngine::NoteOff() { Store(volume, 0.0f); }

// 13.75 Hz times 2^((note - 9) / 12), with a float rounding after each step
// and truncation to whole Hz. Deliberately not floored at 10 Hz.
void CSynthEngine::NoteOn(int note, int velocity) {
  if (note < 0 || note > 127 || velocity < 1 || velocity > 127) {
    NoteOff();
    return;
  }
  Store(volume, static_cast<float>(velocity / 127.0));
  Store(frequency, NoteFrequency(note));
}

int CSynthEngine::NoteFrequency(double note) {
  const float e = static_cast<float>((note - 9.0) / 12.0);
  const float p = static_cast<float>(std::pow(2.0, static_cast<double>(e)));
  const float f = static_cast<float>(static_cast<double>(p) * 13.75);
  return engine_detail::SaturatingTruncate(f);
}

bool CSynthEngine::IsLfoIndicatorLit() const { return Load(m_classic.lfoPhase) < kHalfCircle; }
bool CSynthEngine::IsOscIndicatorLit(int i) const { return Load(m_classic.osc[i].pwmPhase) < kHalfCircle; }

void CSynthEngine::SeedRandomForTest(uint32_t seed) {
  m_random.Seed(seed);
  m_pool.Seed(seed);
}
uint32_t CSynthEngine::RandomStateForTest() const { return m_random.State(); }
