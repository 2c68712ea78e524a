#pragma once
// What the program's MIDI input hears: one channel or all of them (omni), and the
// pitch bend's range in semitones. From the settings file's [MIDI] section, then
// the environment; the defaults are the note rules' own (omni, 2 semitones).
#include <string>

#include "midi/note_rules.h"

struct MidiOptions {
  int channel = NoteRules::kOmni;
  int bendRange = NoteRules::kDefaultBendRange;
};

// One source's value by its settings-file key ("channel": omni or 1..16,
// "bend_range": 0..24). False, with the reason in *error, when the value is not one
// the option takes; the option is then left as it was.
bool ApplyMidiOption(MidiOptions* options, const std::string& key, const std::string& value,
                     std::string* error);

// TINKERTONE_MIDI_CHANNEL, TINKERTONE_MIDI_BEND_RANGE.
const char* MidiOptionEnvironmentName(const std::string& key);

extern const char* const kMidiOptionKeys[2];
constexpr const char* kMidiSettingsSection = "MIDI";

MidiOptions ReadMidiOptions(const char* organisation, const char* application);

// Gives the rules the options; before any MIDI arrives.
void ApplyMidiOptions(const MidiOptions& options, NoteRules& rules);
