#include "plugin/control_ports.h"

#include <array>
#include <atomic>
#include <cmath>

#include "engine/synth_engine.h"
#include "midi/note_rules.h"

namespace {

using E = CSynthEngine;
using R = CNoteRules;

template <typename T>
float Read(const std::atomic<T>& field) {
  return static_cast<float>(field.load(std::memory_order_relaxed));
}

int Whole(float x) { return static_cast<int>(x); }  // already rounded by ControlValue

// The panel's ranges: PWM rate 0..4 Hz, LFO rate 0..20 Hz, the two tuning sliders
// together -525..+525 Hz.
template <int kOsc>
constexpr std::array<ControlPort, 6> OscillatorPorts(const char* waveform, const char* level, const char* pan,
                                                     const char* pulseWidth, const char* pwmRate,
                                                     const char* pwmDepth) {
  return {{
      {waveform, 0, 5, true, [](E& e, R&, float v) { e.SetOscWaveform(kOsc, Whole(v)); },
       [](const E& e, const R&) { return Read(e.osc[kOsc].waveform); }},
      {level, 0, 1, false, [](E& e, R&, float v) { e.SetOscLevel(kOsc, v); },
       [](const E& e, const R&) { return e.GetOscLevel(kOsc); }},
      {pan, -1, 1, false, [](E& e, R&, float v) { e.SetOscPan(kOsc, v); },
       [](const E& e, const R&) { return e.GetOscPan(kOsc); }},
      {pulseWidth, 0, 1, false, [](E& e, R&, float v) { e.SetOscPulseWidth(kOsc, v); },
       [](const E& e, const R&) { return e.GetOscPulseWidth(kOsc); }},
      {pwmRate, 0, 4, false, [](E& e, R&, float v) { e.SetOscPwmRate(kOsc, v); },
       [](const E& e, const R&) { return e.GetOscPwmRate(kOsc); }},
      {pwmDepth, 0, 1, false, [](E& e, R&, float v) { e.SetOscPwmDepth(kOsc, v); },
       [](const E& e, const R&) { return e.GetOscPwmDepth(kOsc); }},
  }};
}

constexpr auto kOsc1 = OscillatorPorts<0>("osc1_waveform", "osc1_level", "osc1_pan", "osc1_pulse_width",
                                          "osc1_pwm_rate", "osc1_pwm_depth");
constexpr auto kOsc2 = OscillatorPorts<1>("osc2_waveform", "osc2_level", "osc2_pan", "osc2_pulse_width",
                                          "osc2_pwm_rate", "osc2_pwm_depth");

constexpr std::array<ControlPort, kControlPortCount> kPorts{
    kOsc1[0],
    kOsc1[1],
    kOsc1[2],
    kOsc1[3],
    kOsc1[4],
    kOsc1[5],
    kOsc2[0],
    kOsc2[1],
    kOsc2[2],
    kOsc2[3],
    kOsc2[4],
    kOsc2[5],
    ControlPort{"detune", -525, 525, true, [](E& e, R&, float v) { e.SetDetune(Whole(v)); },
                [](const E& e, const R&) { return Read(e.detune); }},
    ControlPort{"lfo_waveform", 0, 4, true, [](E& e, R&, float v) { e.SetLfoWaveform(Whole(v)); },
                [](const E& e, const R&) { return Read(e.lfoWaveform); }},
    ControlPort{"lfo_destination", 0, 2, true, [](E& e, R&, float v) { e.SetLfoDestination(Whole(v)); },
                [](const E& e, const R&) { return Read(e.lfoDestination); }},
    ControlPort{"lfo_rate", 0, 20, false, [](E& e, R&, float v) { e.SetLfoRate(v); },
                [](const E& e, const R&) { return e.GetLfoRate(); }},
    ControlPort{"lfo_depth", 0, 1, false, [](E& e, R&, float v) { e.SetLfoDepth(v); },
                [](const E& e, const R&) { return e.GetLfoDepth(); }},
    ControlPort{"master", 0, 1, false, [](E&, R& r, float v) { r.SetMasterLevel(v); },
                [](const E&, const R& r) { return r.MasterLevel(); }},
};

}  // namespace

std::span<const ControlPort> AllControlPorts() { return kPorts; }

float ControlValue(const ControlPort& port, float raw, float previous) {
  if (std::isnan(raw)) return previous;
  float v = raw < port.minimum ? port.minimum : raw > port.maximum ? port.maximum : raw;
  if (port.integer) v = std::nearbyint(v);
  return v;
}
