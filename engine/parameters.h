#pragma once
// The sound's parameters, defined once: the engine values a preset holds, in the
// order they are applied. The renderer's settings, the plugin's control ports and
// its description, the preset files, the panel's controls and MIDI learn are all
// read from here, so a parameter cannot mean one thing in one front end and another
// elsewhere.
// The note (frequency, volume, gate) and the sample rate are not sound parameters:
// a preset leaves them alone.
#include <array>
#include <cstdint>
#include <span>

#include "engine/control_scale.h"
#include "engine/waveform_codes.h"

class CSynthEngine;

enum class ParameterKind {
  kCode,     // one of `words`; stored as an int
  kDecimal,  // a float
  kInteger,  // a whole number; stored as an int
};

struct SoundParameter {
  const char* key;      // "osc1.waveform": the renderer's setting and the preset file's key
  const char* symbol;   // "osc1_waveform": the plugin's port symbol
  const char* name;     // "Osc 1 Waveform": the display and accessible name
  const char* group;    // "Osc 1", "Osc 2", "LFO", "Voice" or "Amp Envelope": the plugin's port group
  const char* comment;  // one sentence on what it does: the plugin port's rdfs:comment
  ParameterKind kind;
  std::span<const NamedCode> words;  // a code's words, in code order; empty otherwise
  float minimum;                     // the range a preset may hold, and the plugin port's
  float maximum;
  const char* unit;                                // "Hz", "s", "cents", or nullptr
  const char* setterRule;                          // what the setter does with any other value, for --help
  void (*set)(CSynthEngine& engine, float value);  // an int's value is whole already
  float (*get)(const CSynthEngine& engine);
  ControlScale control;  // how the panel's control shows it (panel/parameter_controls.cpp names it)
  uint32_t port;         // the plugin's port index: released ones never change, a new row takes the next free
};

#if TINKERTONE_SCRATCH_ROW
inline constexpr int kSoundParameterCount = 29;
#else
inline constexpr int kSoundParameterCount = 28;
#endif

std::span<const SoundParameter> SoundParameters();
// The row with this key, or nullptr.
const SoundParameter* FindSoundParameter(const char* key);

// The values in table order.
using SoundValues = std::array<float, kSoundParameterCount>;

SoundValues CaptureSoundValues(const CSynthEngine& engine);
// Every setter in table order. Allocates nothing and takes no lock: a sound thread may call it.
void ApplySoundValues(CSynthEngine& engine, const SoundValues& values);
