// The waveform, LFO shape and LFO destination codes are what the engine stores
// and what the renderer's words stand for: each named constant is pinned here to
// its number and its word, so the other tests can go on writing plain numbers.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "engine/waveform_codes.h"

namespace {

struct Pin {
  int constant;
  int number;
  const char* word;
};

struct CodeKind {
  const char* kind;
  std::span<const NamedCode> table;
  std::vector<Pin> pins;  // every code of the kind, in code order
};

TEST(WaveformCodes, EachNamedConstantHasItsNumberAndWord) {
  const CodeKind kinds[] = {
      {"oscillator waveform",
       kOscWaveformNames,
       {{kWaveSine, 0, "sine"},
        {kWaveSawtooth, 1, "sawtooth"},
        {kWaveTriangle, 2, "triangle"},
        {kWavePulse, 3, "pulse"},
        {kWavePwm, 4, "pwm"},
        {kWaveNoise, 5, "noise"}}},
      {"LFO shape",
       kLfoShapeNames,
       {{kLfoSine, 0, "sine"},
        {kLfoSquare, 1, "square"},
        {kLfoRampUp, 2, "ramp-up"},
        {kLfoRampDown, 3, "ramp-down"},
        {kLfoSampleAndHold, 4, "sample-hold"}}},
      {"LFO destination",
       kLfoDestinationNames,
       {{kLfoToNone, 0, "none"}, {kLfoToAmplitude, 1, "amplitude"}, {kLfoToFrequency, 2, "frequency"}}},
      {"voice mode",
       kVoiceModeNames,
       {{kVoiceClassic, 0, "classic"},
        {kVoicePoly, 1, "poly"},
        {kVoiceMono, 2, "mono"},
        {kVoiceLegato, 3, "legato"}}},
  };
  for (const CodeKind& k : kinds) {
    SCOPED_TRACE(k.kind);
    ASSERT_EQ(k.table.size(), k.pins.size());
    for (size_t i = 0; i < k.pins.size(); ++i) {
      const Pin& pin = k.pins[i];
      EXPECT_EQ(pin.constant, pin.number) << pin.word;
      EXPECT_EQ(k.table[i].code, pin.number) << pin.word;
      EXPECT_STREQ(k.table[i].name, pin.word);
    }
  }
}

TEST(WaveformCodes, AVoiceModeCodeOutsideTheNewModesPlaysAsClassic) {
  for (int code : {-1, 0, 4, 1000}) EXPECT_EQ(VoiceModeOf(code), kVoiceClassic) << code;
  for (int code : {1, 2, 3}) EXPECT_EQ(VoiceModeOf(code), code);
}

}  // namespace
