#pragma once
// What the program's MIDI input hears: one channel or all of them (omni), and the
// pitch bend's range in semitones. From the settings file's [MIDI] section, then
// the environment, then the command line; the defaults are the note rules' own
// (omni, 2 semitones).
#include <string>
#include <utility>
#include <vector>

#include "midi/note_rules.h"

struct MidiOptions {
  int channel = NoteRules::kOmni;
  int bendRange = NoteRules::kDefaultBendRange;
};

// One source's value by its settings-file key ("channel": omni or 1..16,
// "bend_range": 0..NoteRules::kMaxBendRange). False, with the reason in *error, when the value is not one
// the option takes; the option is then left as it was.
bool ApplyMidiOption(MidiOptions* options, const std::string& key, const std::string& value,
                     std::string* error);

// TINKERTONE_MIDI_CHANNEL, TINKERTONE_MIDI_BEND_RANGE.
const char* MidiOptionEnvironmentName(const std::string& key);

extern const char* const kMidiOptionKeys[2];
constexpr const char* kMidiSettingsSection = "MIDI";

// The settings file's [MIDI] options, then the environment's, then the command
// line's (key, value) pairs, already checked.
MidiOptions ReadMidiOptions(const char* organisation, const char* application,
                            const std::vector<std::pair<std::string, std::string>>& commandLine);

// Where each option's value in use came from when not from the settings file or the
// default: "TINKERTONE_MIDI_CHANNEL" (its environment variable) or "the command line";
// empty otherwise.
struct MidiOptionOrigins {
  std::string channel;
  std::string bendRange;
};
MidiOptionOrigins FindMidiOptionOrigins(const std::vector<std::pair<std::string, std::string>>& commandLine);

// Gives the rules the options; before any MIDI arrives.
void ApplyMidiOptions(const MidiOptions& options, NoteRules& rules);
