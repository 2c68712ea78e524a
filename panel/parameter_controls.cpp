#include "panel/parameter_controls.h"

#include <cstdio>
#include <cstring>

#include "engine/parameters.h"
#include "panel/panel_ids.h"

namespace {

constexpr ChoiceButton kOsc1Buttons[] = {{kIdOsc1Sine, "Sine"},         {kIdOsc1Triangle, "Triangle"},
                                         {kIdOsc1Sawtooth, "Sawtooth"}, {kIdOsc1Pulse, "Pulse"},
                                         {kIdOsc1Pwm, "PWM"},           {kIdOsc1Noise, "Noise"}};
constexpr ChoiceButton kOsc2Buttons[] = {{kIdOsc2Sine, "Sine"},         {kIdOsc2Triangle, "Triangle"},
                                         {kIdOsc2Sawtooth, "Sawtooth"}, {kIdOsc2Pulse, "Pulse"},
                                         {kIdOsc2Pwm, "PWM"},           {kIdOsc2Noise, "Noise"}};
constexpr ChoiceButton kLfoButtons[] = {{kIdLfoSine, "Sine"},
                                        {kIdLfoSquare, "Square"},
                                        {kIdLfoSampleAndHold, "S&H"},
                                        {kIdLfoRampUp, "Ramp Up"},
                                        {kIdLfoRampDown, "Ramp Down"}};
constexpr ChoiceButton kDestinationButtons[] = {
    {kIdLfoToNone, "None"}, {kIdLfoToFrequency, "Freq"}, {kIdLfoToAmplitude, "Amplitude"}};
constexpr ChoiceButton kVoiceModeButtons[] = {
    {kIdVoiceClassic, "Classic"}, {kIdVoicePoly, "Poly"}, {kIdVoiceMono, "Mono"}, {kIdVoiceLegato, "Legato"}};
constexpr ChoiceButton kOsc1BandLimitButtons[] = {{kIdOsc1BandLimitOff, "Off"}, {kIdOsc1BandLimitOn, "On"}};
constexpr ChoiceButton kOsc2BandLimitButtons[] = {{kIdOsc2BandLimitOff, "Off"}, {kIdOsc2BandLimitOn, "On"}};
constexpr HeardIn kPool = HeardIn::kNewModes;

// By kind; the order is the table's business, not this view's.
const ParameterControl kControls[] = {
    {.key = "osc1.waveform", .id = kIdOsc1Sine, .buttons = kOsc1Buttons, .oscillator = 0},
    {.key = "osc2.waveform", .id = kIdOsc2Sine, .buttons = kOsc2Buttons, .oscillator = 1},
    {.key = "osc1.band-limit", .id = kIdOsc1BandLimitOff, .buttons = kOsc1BandLimitButtons},
    {.key = "osc2.band-limit", .id = kIdOsc2BandLimitOff, .buttons = kOsc2BandLimitButtons},
    {.key = "lfo.waveform", .id = kIdLfoSine, .buttons = kLfoButtons},
    {.key = "lfo.destination", .id = kIdLfoToNone, .buttons = kDestinationButtons},
    {.key = "osc1.level", .id = kIdOsc1Level, .ticFrequency = 10},
    {.key = "osc2.level", .id = kIdOsc2Level, .ticFrequency = 10},
    {.key = "detune",
     .id = kIdCoarseTuning,
     .name = "Osc 2 Coarse Tuning",
     .fineId = kIdFineTuning,
     .fineName = "Osc 2 Fine Tuning",
     .heardIn = HeardIn::kClassic},
    {.key = "osc1.pan", .id = kIdOsc1Pan},
    {.key = "osc2.pan", .id = kIdOsc2Pan},
    {.key = "osc1.pulse-width", .id = kIdOsc1PulseWidth},
    {.key = "osc2.pulse-width", .id = kIdOsc2PulseWidth},
    {.key = "osc1.pwm-rate", .id = kIdOsc1PwmRate},
    {.key = "osc2.pwm-rate", .id = kIdOsc2PwmRate},
    {.key = "osc1.pwm-depth", .id = kIdOsc1PwmDepth},
    {.key = "osc2.pwm-depth", .id = kIdOsc2PwmDepth},
    {.key = "lfo.rate", .id = kIdLfoRate},
    {.key = "lfo.depth", .id = kIdLfoDepth},
    {.key = "voice.mode", .id = kIdVoiceClassic, .buttons = kVoiceModeButtons, .voiceMode = true},
    {.key = "voice.count", .id = kIdVoiceCount, .heardIn = kPool},
    {.key = "amp.attack", .id = kIdAmpAttack, .decimals = 3, .heardIn = kPool},
    {.key = "amp.decay", .id = kIdAmpDecay, .decimals = 3, .heardIn = kPool},
    {.key = "amp.sustain", .id = kIdAmpSustain, .heardIn = kPool},
    {.key = "amp.release", .id = kIdAmpRelease, .decimals = 3, .heardIn = kPool},
    {.key = "amp.velocity", .id = kIdAmpVelocity, .heardIn = kPool},
    {.key = "osc2.tune", .id = kIdOsc2Tune, .decimals = 0, .heardIn = kPool},
    {.key = "tuning.reference", .id = kIdTuningReference, .decimals = 1, .heardIn = kPool},
#if TINKERTONE_SCRATCH_ROW
    {.key = "scratch", .id = kIdScratch},
#endif
};

constexpr NonParameterControl kNonParameters[] = {
    {kIdPitch, "Synth Frequency", HeardIn::kClassic}, {kIdVolume, "Output Volume"}, {kIdGate, nullptr}};

}  // namespace

const ParameterControl* ControlOfRow(const SoundParameter& row) {
  for (const ParameterControl& control : kControls) {
    if (std::strcmp(control.key, row.key) == 0) return &control;
  }
  return nullptr;
}

ShownRow RowOfItem(int id) {
  for (const SoundParameter& row : SoundParameters()) {
    const ParameterControl* control = ControlOfRow(row);
    if (control == nullptr) continue;
    if (control->buttons.empty() && (control->id == id || control->fineId == id)) return {&row, control};
    for (size_t b = 0; b < control->buttons.size(); ++b) {
      if (control->buttons[b].id == id) return {&row, control, static_cast<int>(b)};
    }
  }
  return {};
}

std::string ReadoutText(double value, int decimals, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // "-0.00" would say a side the value does not take.
  std::string shown = text;
  if (shown.front() == '-' && shown.find_first_not_of("-0.") == std::string::npos) shown.erase(0, 1);
  return unit != nullptr ? shown + " " + unit : shown;
}

std::string RowReadoutText(const SoundParameter& row, const ParameterControl& view, float value) {
  return ReadoutText(value, row.kind == ParameterKind::kDecimal ? view.decimals : 0, row.unit);
}

std::string VolumeReadoutText(float volume) { return ReadoutText(volume, 2, nullptr); }

std::string PitchReadoutText(int hz) { return ReadoutText(hz, 0, "Hz"); }

std::span<const NonParameterControl> NonParameterControls() { return kNonParameters; }

const char* NonParameterName(int id) {
  for (const NonParameterControl& control : kNonParameters) {
    if (control.id == id) return control.name;
  }
  return nullptr;
}
