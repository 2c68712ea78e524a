#include "engine/parameters.h"

#include <cstring>

#include "engine/synth_engine.h"

namespace {

using E = CSynthEngine;
using K = ParameterKind;
constexpr std::span<const NamedCode> kNoWords{};

// A code's or an integer's value is whole already: the conversion only changes its type.
int Whole(float v) { return static_cast<int>(v); }
float Value(int v) { return static_cast<float>(v); }

template <int kOsc>
struct Osc {
  static void SetWaveform(E& e, float v) { e.SetOscWaveform(kOsc, Whole(v)); }
  static float Waveform(const E& e) { return Value(e.GetOscWaveform(kOsc)); }
  static void SetLevel(E& e, float v) { e.SetOscLevel(kOsc, v); }
  static float Level(const E& e) { return e.GetOscLevel(kOsc); }
  static void SetPan(E& e, float v) { e.SetOscPan(kOsc, v); }
  static float Pan(const E& e) { return e.GetOscPan(kOsc); }
  static void SetPulseWidth(E& e, float v) { e.SetOscPulseWidth(kOsc, v); }
  static float PulseWidth(const E& e) { return e.GetOscPulseWidth(kOsc); }
  static void SetPwmRate(E& e, float v) { e.SetOscPwmRate(kOsc, v); }
  static float PwmRate(const E& e) { return e.GetOscPwmRate(kOsc); }
  static void SetPwmDepth(E& e, float v) { e.SetOscPwmDepth(kOsc, v); }
  static float PwmDepth(const E& e) { return e.GetOscPwmDepth(kOsc); }
  static void SetBandLimit(E& e, float v) { e.SetOscBandLimit(kOsc, Whole(v)); }
  static float BandLimit(const E& e) { return Value(e.GetOscBandLimit(kOsc)); }
};
using O1 = Osc<0>;
using O2 = Osc<1>;

constexpr const char* kUnitClamp = "clamped to 0..1";
constexpr const char* kRateFloor = "Hz; below 0 becomes 0";
constexpr const char* kPanRule = "-1 channel 1 .. +1 channel 2, not clamped";
constexpr const char* kWaveformRule = "a code outside 0..5 is silent";
constexpr const char* kBandLimitRule = "another code plays as off";

// The radio buttons' codes in panel order, which is not code order.
constexpr int kOscButtonCodes[] = {kWaveSine, kWaveTriangle, kWaveSawtooth, kWavePulse, kWavePwm, kWaveNoise};
constexpr int kLfoButtonCodes[] = {kLfoSine, kLfoSquare, kLfoSampleAndHold, kLfoRampUp, kLfoRampDown};
constexpr int kDestinationButtonCodes[] = {kLfoToNone, kLfoToFrequency, kLfoToAmplitude};
constexpr int kVoiceModeButtonCodes[] = {kVoiceClassic, kVoicePoly, kVoiceMono, kVoiceLegato};
constexpr int kBandLimitButtonCodes[] = {kBandLimitOff, kBandLimitOn};

constexpr ControlScale Vertical(int positions) { return {ControlKind::kVertical, positions, {}}; }
constexpr ControlScale kPanScale{ControlKind::kPan, 0, {}};
constexpr ControlScale Choice(std::span<const int> codes) { return {ControlKind::kChoice, 0, codes}; }
// Level sliders have twice the positions of the row's range: the engine clamps the upper half.
constexpr ControlScale kLevelScale = Vertical(200);
constexpr ControlScale kUnitScale = Vertical(100);
constexpr ControlScale kPwmRateScale = Vertical(400);
constexpr ControlScale Mapped(int positions, float (*valueAt)(int)) {
  return {ControlKind::kMapped, positions, {}, valueAt};
}
// The voice pool's sliders are placed nearest their value, also at the start.
constexpr ControlScale kTimeScale = Mapped(kEnvelopeTimePositions, EnvelopeTimeAt);
constexpr ControlScale kUnitMapped = Mapped(100, [](int p) { return VerticalSliderValue(100, p); });
constexpr const char* kSeconds = "s; clamped to 0..10";

// The ranges are the panel's: PWM rate 0..4 Hz, LFO rate 0..20 Hz, the two tuning
// sliders together -525..+525 Hz, pan -1..+1 (beyond it a channel's gain only grows).
constexpr std::array<SoundParameter, kSoundParameterCount> kParameters{{
    {"osc1.waveform", "osc1_waveform", "Osc 1 Waveform", "Osc 1",
     "Waveform of oscillator 1; PWM is a pulse whose width the oscillator's own slow sine moves.", K::kCode,
     kOscWaveformNames, 0, 5, nullptr, kWaveformRule, O1::SetWaveform, O1::Waveform, Choice(kOscButtonCodes),
     3},
    {"osc1.level", "osc1_level", "Osc 1 Mix Level", "Osc 1", "Mix level of oscillator 1.", K::kDecimal,
     kNoWords, 0, 1, nullptr, kUnitClamp, O1::SetLevel, O1::Level, kLevelScale, 4},
#if TINKERTONE_SCRATCH_ROW
    // Only the scratch build's: a new row in the middle of the table reaches every front end.
    {"scratch",
     "scratch",
     "Scratch",
     "LFO",
     "A value only the scratch build has; no sound hears it.",
     K::kDecimal,
     kNoWords,
     0,
     1,
     nullptr,
     "kept as given",
     [](E& e, float v) { e.SetScratch(v); },
     [](const E& e) { return e.GetScratch(); },
     // A mapping of its own, the kind a logarithmic slider is: the square of the height.
     {ControlKind::kMapped,
      100,
      {},
      [](int p) { return static_cast<float>((100 - p) * (100 - p) / 10000.0); }},
     34},
#endif
    {"osc1.pan", "osc1_pan", "Osc 1 Pan", "Osc 1",
     "Stereo position of oscillator 1, from -1 (out 1 only) to +1 (out 2 only).", K::kDecimal, kNoWords, -1,
     1, nullptr, kPanRule, O1::SetPan, O1::Pan, kPanScale, 5},
    {"osc1.pulse-width", "osc1_pulse_width", "Osc 1 Pulse Width", "Osc 1",
     "Duty cycle of oscillator 1's Pulse waveform.", K::kDecimal, kNoWords, 0, 1, nullptr, kUnitClamp,
     O1::SetPulseWidth, O1::PulseWidth, kUnitScale, 6},
    {"osc1.pwm-rate", "osc1_pwm_rate", "Osc 1 PWM Rate", "Osc 1",
     "Rate of oscillator 1's pulse-width modulator, heard with the PWM waveform.", K::kDecimal, kNoWords, 0,
     4, "Hz", kRateFloor, O1::SetPwmRate, O1::PwmRate, kPwmRateScale, 7},
    {"osc1.pwm-depth", "osc1_pwm_depth", "Osc 1 PWM Depth", "Osc 1",
     "Depth of oscillator 1's pulse-width modulation.", K::kDecimal, kNoWords, 0, 1, nullptr, kUnitClamp,
     O1::SetPwmDepth, O1::PwmDepth, kUnitScale, 8},
    {"osc2.waveform", "osc2_waveform", "Osc 2 Waveform", "Osc 2",
     "Waveform of oscillator 2; PWM is a pulse whose width the oscillator's own slow sine moves.", K::kCode,
     kOscWaveformNames, 0, 5, nullptr, kWaveformRule, O2::SetWaveform, O2::Waveform, Choice(kOscButtonCodes),
     9},
    {"osc2.level", "osc2_level", "Osc 2 Mix Level", "Osc 2", "Mix level of oscillator 2.", K::kDecimal,
     kNoWords, 0, 1, nullptr, kUnitClamp, O2::SetLevel, O2::Level, kLevelScale, 10},
    {"osc2.pan", "osc2_pan", "Osc 2 Pan", "Osc 2",
     "Stereo position of oscillator 2, from -1 (out 1 only) to +1 (out 2 only).", K::kDecimal, kNoWords, -1,
     1, nullptr, kPanRule, O2::SetPan, O2::Pan, kPanScale, 11},
    {"osc2.pulse-width", "osc2_pulse_width", "Osc 2 Pulse Width", "Osc 2",
     "Duty cycle of oscillator 2's Pulse waveform.", K::kDecimal, kNoWords, 0, 1, nullptr, kUnitClamp,
     O2::SetPulseWidth, O2::PulseWidth, kUnitScale, 12},
    {"osc2.pwm-rate", "osc2_pwm_rate", "Osc 2 PWM Rate", "Osc 2",
     "Rate of oscillator 2's pulse-width modulator, heard with the PWM waveform.", K::kDecimal, kNoWords, 0,
     4, "Hz", kRateFloor, O2::SetPwmRate, O2::PwmRate, kPwmRateScale, 13},
    {"osc2.pwm-depth", "osc2_pwm_depth", "Osc 2 PWM Depth", "Osc 2",
     "Depth of oscillator 2's pulse-width modulation.", K::kDecimal, kNoWords, 0, 1, nullptr, kUnitClamp,
     O2::SetPwmDepth, O2::PwmDepth, kUnitScale, 14},
    {"detune",
     "detune",
     "Detune",
     "Osc 2",
     "Whole Hz added to oscillator 2's pitch; the two beat at that rate.",
     K::kInteger,
     kNoWords,
     -525,
     525,
     "Hz",
     "Hz added to oscillator 2; below 1 Hz in all it is silent",
     [](E& e, float v) { e.SetDetune(Whole(v)); },
     [](const E& e) { return Value(e.GetDetune()); },
     {ControlKind::kTuning, 0, {}},
     15},
    {"lfo.waveform", "lfo_waveform", "LFO Waveform", "LFO", "Shape of the low-frequency oscillator.",
     K::kCode, kLfoShapeNames, 0, 4, nullptr, "another code holds the LFO where it is",
     [](E& e, float v) { e.SetLfoWaveform(Whole(v)); }, [](const E& e) { return Value(e.GetLfoWaveform()); },
     Choice(kLfoButtonCodes), 16},
    {"lfo.destination", "lfo_destination", "LFO Modulation", "LFO",
     "What the LFO moves: nothing, the amplitude or the pitch of both oscillators.", K::kCode,
     kLfoDestinationNames, 0, 2, nullptr, "other codes modulate nothing",
     [](E& e, float v) { e.SetLfoDestination(Whole(v)); },
     [](const E& e) { return Value(e.GetLfoDestination()); }, Choice(kDestinationButtonCodes), 17},
    {"lfo.rate", "lfo_rate", "LFO Rate", "LFO", "Rate of the LFO, in cycles per second for every shape.",
     K::kDecimal, kNoWords, 0, 20, "Hz", kRateFloor, [](E& e, float v) { e.SetLfoRate(v); },
     [](const E& e) { return e.GetLfoRate(); }, Vertical(2000), 18},
    {"lfo.depth", "lfo_depth", "LFO Depth", "LFO", "How far the LFO moves its destination.", K::kDecimal,
     kNoWords, 0, 1, nullptr, kUnitClamp, [](E& e, float v) { e.SetLfoDepth(v); },
     [](const E& e) { return e.GetLfoDepth(); }, kUnitScale, 19},
    // The voice pool's rows, which classic ignores; their start values sound as before.
    {"voice.count", "voice_count", "Voices", "Voice", "The most notes Poly sounds at once.", K::kInteger,
     kNoWords, 1, kMostVoices, nullptr, "clamped to 1..32", [](E& e, float v) { e.SetVoiceCount(Whole(v)); },
     [](const E& e) { return Value(e.GetVoiceCount()); },
     Mapped(kMostVoices - 1, [](int p) { return Value(kMostVoices - p); }), 24},
    {"amp.attack", "amp_attack", "Amp Attack", "Amp Envelope", "Seconds a note takes to rise to full level.",
     K::kDecimal, kNoWords, 0, kLongestEnvelopeSeconds, "s", kSeconds,
     [](E& e, float v) { e.SetAmpAttack(v); }, [](const E& e) { return e.GetAmpAttack(); }, kTimeScale, 25},
    {"amp.decay", "amp_decay", "Amp Decay", "Amp Envelope",
     "Seconds a held note takes to fall to the sustain level.", K::kDecimal, kNoWords, 0,
     kLongestEnvelopeSeconds, "s", kSeconds, [](E& e, float v) { e.SetAmpDecay(v); },
     [](const E& e) { return e.GetAmpDecay(); }, kTimeScale, 26},
    {"amp.sustain", "amp_sustain", "Amp Sustain", "Amp Envelope", "Level a note holds while its key is down.",
     K::kDecimal, kNoWords, 0, 1, nullptr, kUnitClamp, [](E& e, float v) { e.SetAmpSustain(v); },
     [](const E& e) { return e.GetAmpSustain(); }, kUnitMapped, 27},
    {"amp.release", "amp_release", "Amp Release", "Amp Envelope",
     "Seconds a released note takes to fade to silence.", K::kDecimal, kNoWords, 0, kLongestEnvelopeSeconds,
     "s", kSeconds, [](E& e, float v) { e.SetAmpRelease(v); }, [](const E& e) { return e.GetAmpRelease(); },
     kTimeScale, 28},
    {"amp.velocity", "amp_velocity", "Amp Velocity", "Amp Envelope",
     "How far a note's velocity sets its level, from 0 (not at all) to 1 (fully).", K::kDecimal, kNoWords, 0,
     1, nullptr, kUnitClamp, [](E& e, float v) { e.SetAmpVelocity(v); },
     [](const E& e) { return e.GetAmpVelocity(); }, kUnitMapped, 29},
    {"osc2.tune", "osc2_tune", "Osc 2 Tune", "Osc 2",
     "Cents oscillator 2 sounds above the note, below when negative; classic uses Detune instead.",
     K::kDecimal, kNoWords, -kOsc2TuneCents, kOsc2TuneCents, "cents", "cents; clamped to -2400..2400",
     [](E& e, float v) { e.SetOsc2Tune(v); }, [](const E& e) { return e.GetOsc2Tune(); },
     Mapped(4800, [](int p) { return static_cast<float>(kOsc2TuneCents - static_cast<float>(p)); }), 30},
    {"tuning.reference", "tuning_reference", "Tuning A4", "Voice",
     "Pitch of A4, from which every note is tuned; classic keeps its whole-hertz notes.", K::kDecimal,
     kNoWords, kLowestReference, kHighestReference, "Hz", "Hz; clamped to 400..480",
     [](E& e, float v) { e.SetTuningReference(v); }, [](const E& e) { return e.GetTuningReference(); },
     Mapped(800, [](int p) { return static_cast<float>((4800 - p) / 10.0); }), 31},
    {"osc1.band-limit", "osc1_band_limit", "Osc 1 Band Limit", "Osc 1",
     "Whether oscillator 1's sawtooth, triangle, pulse and PWM leave out the partials that would alias.",
     K::kCode, kBandLimitNames, 0, 1, nullptr, kBandLimitRule, O1::SetBandLimit, O1::BandLimit,
     Choice(kBandLimitButtonCodes), 32},
    {"osc2.band-limit", "osc2_band_limit", "Osc 2 Band Limit", "Osc 2",
     "Whether oscillator 2's sawtooth, triangle, pulse and PWM leave out the partials that would alias.",
     K::kCode, kBandLimitNames, 0, 1, nullptr, kBandLimitRule, O2::SetBandLimit, O2::BandLimit,
     Choice(kBandLimitButtonCodes), 33},
    // Last, so that a preset or a Program Change sets the mode once every value it plays is in place.
    {"voice.mode", "voice_mode", "Voice Mode", "Voice",
     "How notes play: classic (the original voice), poly (chords), mono (one note, retriggered) or legato "
     "(one note, changed without retriggering).",
     K::kCode, kVoiceModeNames, 0, 3, nullptr, "another code plays classic",
     [](E& e, float v) { e.SetVoiceMode(Whole(v)); }, [](const E& e) { return Value(e.GetVoiceMode()); },
     Choice(kVoiceModeButtonCodes), 23},
}};

}  // namespace

std::span<const SoundParameter> SoundParameters() { return kParameters; }

const SoundParameter* FindSoundParameter(const char* key) {
  for (const SoundParameter& p : kParameters) {
    if (std::strcmp(p.key, key) == 0) return &p;
  }
  return nullptr;
}

SoundValues CaptureSoundValues(const CSynthEngine& engine) {
  SoundValues values{};
  for (int i = 0; i < kSoundParameterCount; ++i) values[i] = kParameters[i].get(engine);
  return values;
}

void ApplySoundValues(CSynthEngine& engine, const SoundValues& values) {
  for (int i = 0; i < kSoundParameterCount; ++i) kParameters[i].set(engine, values[i]);
}
