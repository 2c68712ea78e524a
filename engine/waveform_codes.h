#pragma once
// The codes the engine stores for an oscillator's waveform, the LFO's shape and
// the LFO's destination, with the words that name them on a command line and in
// preset files, and the labels a host or a screen reader shows for them. The
// engine keeps them in plain int fields, so any other number can be stored as
// well; what each dispatch does with one it does not know is part of its rules.

#include <array>

enum OscWaveform : int {
  kWaveSine = 0,
  kWaveSawtooth = 1,
  kWaveTriangle = 2,
  kWavePulse = 3,
  kWavePwm = 4,
  kWaveNoise = 5,
};

// Whether the voices know the code; every dispatch leaves any other one silent.
inline bool IsKnownWaveform(int code) { return code >= kWaveSine && code <= kWaveNoise; }

enum LfoShape : int {
  kLfoSine = 0,
  kLfoSquare = 1,
  kLfoRampUp = 2,
  kLfoRampDown = 3,
  kLfoSampleAndHold = 4,
};

enum LfoDestination : int {
  kLfoToNone = 0,
  kLfoToAmplitude = 1,
  kLfoToFrequency = 2,
};

// How notes are played: the original monophonic voice, or the voice pool's modes.
enum VoiceModeCode : int {
  kVoiceClassic = 0,
  kVoicePoly = 1,
  kVoiceMono = 2,
  kVoiceLegato = 3,
};

// Whether an oscillator's sawtooth, triangle, pulse and PWM leave out the partials
// that would fold back from the Nyquist frequency.
enum BandLimitCode : int {
  kBandLimitOff = 0,
  kBandLimitOn = 1,
};

// Another code plays as classic.
inline int VoiceModeOf(int code) { return code >= kVoicePoly && code <= kVoiceLegato ? code : kVoiceClassic; }

struct NamedCode {
  const char* name;  // the word: renderer settings and preset files
  int code;
  const char* label;  // what a person reads: the plugin's scale points
};

// Each table lists every code of its kind once, in code order.
inline constexpr std::array kOscWaveformNames{NamedCode{"sine", kWaveSine, "Sine"},
                                              NamedCode{"sawtooth", kWaveSawtooth, "Sawtooth"},
                                              NamedCode{"triangle", kWaveTriangle, "Triangle"},
                                              NamedCode{"pulse", kWavePulse, "Pulse"},
                                              NamedCode{"pwm", kWavePwm, "PWM"},
                                              NamedCode{"noise", kWaveNoise, "Noise"}};
inline constexpr std::array kLfoShapeNames{
    NamedCode{"sine", kLfoSine, "Sine"}, NamedCode{"square", kLfoSquare, "Square"},
    NamedCode{"ramp-up", kLfoRampUp, "Ramp up"}, NamedCode{"ramp-down", kLfoRampDown, "Ramp down"},
    NamedCode{"sample-hold", kLfoSampleAndHold, "Sample and hold"}};
inline constexpr std::array kLfoDestinationNames{NamedCode{"none", kLfoToNone, "None"},
                                                 NamedCode{"amplitude", kLfoToAmplitude, "Amplitude"},
                                                 NamedCode{"frequency", kLfoToFrequency, "Frequency"}};
inline constexpr std::array kVoiceModeNames{
    NamedCode{"classic", kVoiceClassic, "Classic"}, NamedCode{"poly", kVoicePoly, "Poly"},
    NamedCode{"mono", kVoiceMono, "Mono"}, NamedCode{"legato", kVoiceLegato, "Legato"}};
inline constexpr std::array kBandLimitNames{NamedCode{"off", kBandLimitOff, "Off"},
                                            NamedCode{"on", kBandLimitOn, "On"}};
