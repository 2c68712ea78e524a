#pragma once
// The settings an ITEM may name: each is one engine call, with the text the
// command accepts for its value and what the engine then does with it.
#include <span>
#include <string>

#include "engine/parameters.h"
#include "engine/waveform_codes.h"

class CSynthEngine;
class NoteRules;

// MidiByte, MidiPair and Bend are the note items' values: MIDI data, 0..127 each
// (a pair written A:B), and a 14-bit bend 0..16383.
// MidiChannel (omni or 1..16) and BendRange (0..NoteRules::kMaxBendRange) are the note
// rules' own settings.
enum class ValueKind {
  Decimal,
  Integer,
  SampleRate,
  Note,
  Named,
  MidiByte,
  MidiPair,
  Bend,
  MidiChannel,
  BendRange
};

struct SettingValue {
  float decimal = 0.0f;
  int first = 0;   // the integer, the named code, the note number or the first data value
  int second = 0;  // the velocity of a note, or the second data value
};

inline constexpr int kMaxMidiMessage = 3;

struct SettingInfo {
  const char* name;
  ValueKind kind;
  std::span<const NamedCode> names;  // the words a Named value accepts
  // A setting is one engine call; a note item instead writes the MIDI message that
  // the note rules are given (its length returned), as the standalone and the plugin
  // give them what arrives; a rules setting sets what the note rules hear; a sound
  // parameter's call is its table row's setter. Exactly one of the four is set.
  void (*apply)(CSynthEngine& engine, const SettingValue& value);
  const char* valueHelp;   // the value's form, for --help; a Named value's comes from its words,
                           // a BendRange's from the rules
  const char* engineHelp;  // what the engine does with it, for --help
  int (*message)(const SettingValue& value, unsigned char (&bytes)[kMaxMidiMessage]) = nullptr;
  void (*rules)(NoteRules& rules, const SettingValue& value) = nullptr;
  const SoundParameter* sound = nullptr;
};

// Decimal values beyond this magnitude are refused, so that every sample the
// engine renders is finite. With it, the integers' limit and a rate of at least
// 1000 Hz, no phase moves by more than 1.4e7 per frame; a float phase of 2^49 or
// more is then left unchanged by a step, so every phase stays below 2^50, every
// sample below 2^50 x 10^6 and its panned weight below 1e28, far from FLT_MAX.
inline constexpr double kDecimalLimit = 1000000.0;

inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 192000;

// The sound's parameters in their table's order, then the note, the sample rate
// and the note items.
std::span<const SettingInfo> AllSettings();
// The setting's engine call (not a note item's).
void ApplySetting(const SettingInfo& setting, CSynthEngine& engine, const SettingValue& value);
const SettingInfo* FindSetting(const std::string& name);

// The value's form as --help shows it.
std::string ValueHelp(const SettingInfo& setting);

// Reads `text` as the setting's value: 1 success, 0 failure with `problem` set to
// one line saying what is wrong and what is accepted.
int ParseSettingValue(const SettingInfo& setting, const std::string& text, SettingValue& value,
                      std::string& problem);
