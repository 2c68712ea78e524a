#pragma once
// The plugin's control ports, in port order after the MIDI input and the two
// audio outputs: the sound's parameters (engine/parameters.h) as they shipped, the
// note rules' master level, MIDI channel and bend range, then every later row at
// the index its row gives. Released indices never change. Every port after the
// master level is optional: a host that leaves one unconnected gets its start value
// (omni, 2 semitones, a new row's "as before"). The bundle's description is
// generated from the same table at build time.
#include <cstdint>
#include <span>

#include "engine/parameters.h"

class CSynthEngine;
class NoteRules;

enum PluginPort : uint32_t {
  kPortMidiIn = 0,
  kPortOut1 = 1,
  kPortOut2 = 2,
  kPortFirstControl = 3,
  kPortMaster = 20,
  kPortMidiChannel = 21,
  kPortBendRange = 22,
};

inline constexpr int kControlPortCount = kSoundParameterCount + 3;

struct ControlPort {
  const char* symbol;
  float minimum;
  float maximum;
  bool integer;  // an enumeration or whole Hz: the value is rounded to an integer
  void (*apply)(CSynthEngine& engine, NoteRules& rules, float value);
  // The value the engine holds: after the panel's start-up calls, the port's default.
  float (*current)(const CSynthEngine& engine, const NoteRules& rules);
  bool connectionOptional = false;  // a port after the master level
};

std::span<const ControlPort> AllControlPorts();

// The value `raw` from the host becomes: clamped to the range, rounded where the
// port is an integer. A NaN gives `previous`, so it changes nothing.
float ControlValue(const ControlPort& port, float raw, float previous);
