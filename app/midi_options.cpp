#include "app/midi_options.h"

#include <cstdlib>

#include "app/option_sources.h"
#include "text/utf8.h"

const char* const kMidiOptionKeys[2] = {"channel", "bend_range"};

namespace {

bool ParseWhole(const std::string& text, int lowest, int highest, int* result) {
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < lowest || value > highest) return false;
  *result = value;
  return true;
}

}  // namespace

bool ApplyMidiOption(MidiOptions* options, const std::string& key, const std::string& value,
                     std::string* error) {
  if (key == "channel") {
    if (value == "omni") {
      options->channel = NoteRules::kOmni;
      return true;
    }
    if (!ParseWhole(value, 1, NoteRules::kLastChannel, &options->channel)) {
      *error = "channel must be omni or 1 to 16, not '" + EscapeControls(value) + "'";
      return false;
    }
    return true;
  }
  if (key == "bend_range") {
    if (!ParseWhole(value, 0, NoteRules::kMaxBendRange, &options->bendRange)) {
      *error = "bend_range must be 0 to " + std::to_string(NoteRules::kMaxBendRange) + " semitones, not '" +
               EscapeControls(value) + "'";
      return false;
    }
    return true;
  }
  *error = "unknown option " + EscapeControls(key);
  return false;
}

const char* MidiOptionEnvironmentName(const std::string& key) {
  if (key == "channel") return "TINKERTONE_MIDI_CHANNEL";
  if (key == "bend_range") return "TINKERTONE_MIDI_BEND_RANGE";
  return nullptr;
}

MidiOptions ReadMidiOptions(const char* organisation, const char* application,
                            const std::vector<std::pair<std::string, std::string>>& commandLine) {
  MidiOptions options;
  ReadOptionSources(&options, organisation, application, kMidiSettingsSection, kMidiOptionKeys,
                    &ApplyMidiOption, &MidiOptionEnvironmentName, commandLine);
  return options;
}

MidiOptionOrigins FindMidiOptionOrigins(const std::vector<std::pair<std::string, std::string>>& commandLine) {
  const auto origin = [&](const std::string& key) -> std::string {
    for (const auto& given : commandLine) {
      if (given.first == key) return "the command line";
    }
    // As ReadOptionSources does: an environment value that does not fit is ignored.
    const char* name = MidiOptionEnvironmentName(key);
    const char* value = std::getenv(name);
    MidiOptions scratch;
    std::string error;
    if (value != nullptr && *value != '\0' && ApplyMidiOption(&scratch, key, value, &error)) return name;
    return "";
  };
  return {origin("channel"), origin("bend_range")};
}

void ApplyMidiOptions(const MidiOptions& options, NoteRules& rules) {
  rules.SetChannel(options.channel);
  rules.SetBendRange(options.bendRange);
}
