#pragma once
// The codes the engine stores for an oscillator's waveform, the LFO's shape and
// the LFO's destination, with the words that name them on a command line. The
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

struct NamedCode {
  const char* name;
  int code;
};

// Each table lists every code of its kind once, in code order.
inline constexpr std::array kOscWaveformNames{
    NamedCode{"sine", kWaveSine},         NamedCode{"sawtooth", kWaveSawtooth},
    NamedCode{"triangle", kWaveTriangle}, NamedCode{"pulse", kWavePulse},
    NamedCode{"pwm", kWavePwm},           NamedCode{"noise", kWaveNoise}};
inline constexpr std::array kLfoShapeNames{
    NamedCode{"sine", kLfoSine}, NamedCode{"square", kLfoSquare}, NamedCode{"ramp-up", kLfoRampUp},
    NamedCode{"ramp-down", kLfoRampDown}, NamedCode{"sample-hold", kLfoSampleAndHold}};
inline constexpr std::array kLfoDestinationNames{NamedCode{"none", kLfoToNone},
                                                 NamedCode{"amplitude", kLfoToAmplitude},
                                                 NamedCode{"frequency", kLfoToFrequency}};
