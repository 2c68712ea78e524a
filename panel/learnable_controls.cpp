#include "panel/learnable_controls.h"

#include <iterator>

#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "panel/midi_learn.h"
#include "panel/panel_ids.h"
#include "panel/slider_mapping.h"

namespace {

constexpr int kOsc1Buttons[] = {kIdOsc1Sine,  kIdOsc1Triangle, kIdOsc1Sawtooth,
                                kIdOsc1Pulse, kIdOsc1Pwm,      kIdOsc1Noise};
constexpr int kOsc2Buttons[] = {kIdOsc2Sine,  kIdOsc2Triangle, kIdOsc2Sawtooth,
                                kIdOsc2Pulse, kIdOsc2Pwm,      kIdOsc2Noise};
constexpr int kOscCodes[] = {kWaveSine, kWaveTriangle, kWaveSawtooth, kWavePulse, kWavePwm, kWaveNoise};
constexpr int kLfoButtons[] = {kIdLfoSine, kIdLfoSquare, kIdLfoSampleAndHold, kIdLfoRampUp, kIdLfoRampDown};
constexpr int kLfoCodes[] = {kLfoSine, kLfoSquare, kLfoSampleAndHold, kLfoRampUp, kLfoRampDown};
constexpr int kDestinationButtons[] = {kIdLfoToNone, kIdLfoToFrequency, kIdLfoToAmplitude};
constexpr int kDestinationCodes[] = {kLfoToNone, kLfoToFrequency, kLfoToAmplitude};

constexpr int kCoarseMax = 1000;
constexpr int kFineMax = 50;

float Vertical(int max, int position) { return VerticalSliderValue(max, position); }

void ApplyDetune(CSynthEngine& engine, MidiLearn& learn) {
  engine.SetDetune(
      TuningDetune(kCoarseMax, learn.CoarseTuningPosition(), kFineMax, learn.FineTuningPosition()));
}

#define VERTICAL(id, name, max, call)                                                  \
  LearnableControl {                                                                   \
    id, name, LearnableKind::kSlider, 0, max, true, nullptr, nullptr,                  \
        [](CSynthEngine& engine, MidiLearn&, int p) { engine.call(Vertical(max, p)); } \
  }
#define VERTICAL_OSC(id, name, max, call, osc)                                              \
  LearnableControl {                                                                        \
    id, name, LearnableKind::kSlider, 0, max, true, nullptr, nullptr,                       \
        [](CSynthEngine& engine, MidiLearn&, int p) { engine.call(osc, Vertical(max, p)); } \
  }

const LearnableControl kControls[] = {
    VERTICAL_OSC(kIdOsc1Level, "Osc 1 Mix Level", 200, SetOscLevel, 0),
    VERTICAL_OSC(kIdOsc1PulseWidth, "Osc 1 Pulse Width", 100, SetOscPulseWidth, 0),
    VERTICAL_OSC(kIdOsc1PwmRate, "Osc 1 PWM Rate", 400, SetOscPwmRate, 0),
    VERTICAL_OSC(kIdOsc1PwmDepth, "Osc 1 PWM Depth", 100, SetOscPwmDepth, 0),
    {kIdOsc1Sine, "Osc 1 Waveform", LearnableKind::kChoice, 0, 5, false, kOsc1Buttons, kOscCodes,
     [](CSynthEngine& engine, MidiLearn&, int b) { engine.SetOscWaveform(0, kOscCodes[b]); }},
    {kIdOsc1Pan, "Osc 1 Pan", LearnableKind::kSlider, -100, 100, false, nullptr, nullptr,
     [](CSynthEngine& engine, MidiLearn&, int p) { engine.SetOscPan(0, PanSliderValue(p)); }},
    {kIdCoarseTuning, "Osc 2 Coarse Tuning", LearnableKind::kSlider, 0, kCoarseMax, true, nullptr, nullptr,
     [](CSynthEngine& engine, MidiLearn& learn, int p) {
       learn.SetCoarseTuningPosition(p);
       ApplyDetune(engine, learn);
     }},
    {kIdFineTuning, "Osc 2 Fine Tuning", LearnableKind::kSlider, 0, kFineMax, true, nullptr, nullptr,
     [](CSynthEngine& engine, MidiLearn& learn, int p) {
       learn.SetFineTuningPosition(p);
       ApplyDetune(engine, learn);
     }},
    VERTICAL_OSC(kIdOsc2Level, "Osc 2 Mix Level", 200, SetOscLevel, 1),
    VERTICAL_OSC(kIdOsc2PulseWidth, "Osc 2 Pulse Width", 100, SetOscPulseWidth, 1),
    VERTICAL_OSC(kIdOsc2PwmRate, "Osc 2 PWM Rate", 400, SetOscPwmRate, 1),
    VERTICAL_OSC(kIdOsc2PwmDepth, "Osc 2 PWM Depth", 100, SetOscPwmDepth, 1),
    {kIdOsc2Sine, "Osc 2 Waveform", LearnableKind::kChoice, 0, 5, false, kOsc2Buttons, kOscCodes,
     [](CSynthEngine& engine, MidiLearn&, int b) { engine.SetOscWaveform(1, kOscCodes[b]); }},
    {kIdOsc2Pan, "Osc 2 Pan", LearnableKind::kSlider, -100, 100, false, nullptr, nullptr,
     [](CSynthEngine& engine, MidiLearn&, int p) { engine.SetOscPan(1, PanSliderValue(p)); }},
    VERTICAL(kIdLfoRate, "LFO Rate", 2000, SetLfoRate),
    VERTICAL(kIdLfoDepth, "LFO Depth", 100, SetLfoDepth),
    {kIdLfoSine, "LFO Waveform", LearnableKind::kChoice, 0, 4, false, kLfoButtons, kLfoCodes,
     [](CSynthEngine& engine, MidiLearn&, int b) { engine.SetLfoWaveform(kLfoCodes[b]); }},
    {kIdLfoToNone, "LFO Modulation", LearnableKind::kChoice, 0, 2, false, kDestinationButtons,
     kDestinationCodes,
     [](CSynthEngine& engine, MidiLearn&, int b) { engine.SetLfoDestination(kDestinationCodes[b]); }},
    VERTICAL(kIdVolume, "Output Volume", 100, SetVolume),
    {kIdPitch, "Synth Frequency", LearnableKind::kSlider, 0, 1000, false, nullptr, nullptr,
     [](CSynthEngine& engine, MidiLearn&, int p) { engine.SetFrequency(PitchFromPosition(p)); }},
};

#undef VERTICAL
#undef VERTICAL_OSC

// One bit of MidiLearn's changes per control, below its assignments bit.
static_assert(std::size(kControls) < 31);

}  // namespace

std::span<const LearnableControl> LearnableControls() { return kControls; }

int LearnableIndexOfId(int id) {
  for (int i = 0; i < static_cast<int>(std::size(kControls)); ++i) {
    if (kControls[i].id == id) return i;
  }
  return -1;
}

int LearnableIndexOfItem(int itemId) {
  for (int i = 0; i < static_cast<int>(std::size(kControls)); ++i) {
    const LearnableControl& control = kControls[i];
    if (control.id == itemId) return i;
    if (control.kind != LearnableKind::kChoice) continue;
    for (int b = 0; b <= control.maximum; ++b) {
      if (control.buttons[b] == itemId) return i;
    }
  }
  return -1;
}

// Integers throughout; no step count here is a multiple of 127, so no value lies
// exactly half-way and rounding half up is rounding to nearest.
int LearnedPosition(const LearnableControl& control, int value) {
  const int steps = control.maximum - control.minimum;
  if (control.kind == LearnableKind::kChoice) return value * (steps + 1) / 128;
  const int offset = (2 * value * steps + 127) / 254;
  return control.lowestAtMaximum ? control.maximum - offset : control.minimum + offset;
}
