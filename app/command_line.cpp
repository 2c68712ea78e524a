#include "app/command_line.h"

#include <cstring>
#include <string>

#include "app/audio_options.h"
#include "app/midi_options.h"
#include "text/utf8.h"

namespace {

// Whether a section's reader takes the value, without keeping it.
template <typename Options, auto Apply>
bool Takes(const std::string& key, const std::string& value, std::string* error) {
  Options scratch;
  return Apply(&scratch, key, value, error);
}

// An option that carries a value and sets the settings-file key of the same meaning.
struct ValueOption {
  const char* name;
  const char* settingKey;
  CommandLine::Settings CommandLine::*section;
  bool (*takes)(const std::string& key, const std::string& value, std::string* error);
};

constexpr ValueOption kValueOptions[] = {
    {"--block-frames", "block_frames", &CommandLine::audioSettings, &Takes<AudioOptions, &ApplyAudioOption>},
    {"--jack-stream", "jack_stream", &CommandLine::audioSettings, &Takes<AudioOptions, &ApplyAudioOption>},
    {"--midi-channel", "channel", &CommandLine::midiSettings, &Takes<MidiOptions, &ApplyMidiOption>},
    {"--bend-range", "bend_range", &CommandLine::midiSettings, &Takes<MidiOptions, &ApplyMidiOption>},
};

struct FlagOption {
  const char* name;
  bool CommandLine::*flag;
};

constexpr FlagOption kFlagOptions[] = {
    {"--help", &CommandLine::help},
    {"-h", &CommandLine::help},
    {"--version", &CommandLine::version},
    {"--headless", &CommandLine::headless},
};

bool TakeFile(CommandLine* line, const char* argument, std::string* error) {
  if (!line->presetFile.empty()) {
    *error = "only one preset file can be opened, not also '" + EscapeControls(argument) + "'";
    return false;
  }
  if (*argument == '\0') {
    *error = "an empty file name";
    return false;
  }
  line->presetFile = argument;
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine* line, std::string* error) {
  *line = CommandLine{};
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (!TakeFile(line, argv[i], error)) return false;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    bool known = false;
    for (const FlagOption& option : kFlagOptions) {
      if (name != option.name) continue;
      if (equals != std::string::npos) {
        *error = name + " takes no value";
        return false;
      }
      line->*option.flag = true;
      known = true;
    }
    for (const ValueOption& option : kValueOptions) {
      if (name != option.name) continue;
      std::string value;
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        *error = name + " needs a value";
        return false;
      }
      std::string problem;
      if (!option.takes(option.settingKey, value, &problem)) {
        *error = name + ": " + problem;
        return false;
      }
      (line->*option.section).emplace_back(option.settingKey, value);
      known = true;
    }
    if (!known) {
      *error = "unknown option '" + EscapeControls(name) + "' (tinkertone --help lists the options)";
      return false;
    }
  }
  return true;
}

std::string CommandLineHelp() {
  return "usage: tinkertone [--headless] [--block-frames N] [--jack-stream direct|lineout]\n"
         "                  [--midi-channel omni|1..16] [--bend-range N] [FILE]\n"
         "\n"
         "Plays the synthesizer from its front panel, or with --headless as a sound module\n"
         "that MIDI plays through JACK. FILE is a preset file to open at start.\n"
         "\n"
         "Options:\n"
         "  --headless         no window and no display: open the JACK client, start the\n"
         "                     sound at once, play MIDI until SIGINT or SIGTERM\n"
         "  --block-frames N   frames made at a time by the line-out: 2048 (the default)\n"
         "                     or a shorter power of two down to 64\n"
         "  --jack-stream S    under JACK, direct: the engine renders in JACK's own cycle\n"
         "                     (the default); lineout: the line-out's 8-bit stream\n"
         "  --midi-channel C   the MIDI channel heard: omni (every channel, the default)\n"
         "                     or one from 1 to 16\n"
         "  --bend-range N     the pitch bend's range each way in semitones: 0 to " +
         std::to_string(NoteRules::kMaxBendRange) + "\n                     (" +
         std::to_string(NoteRules::kDefaultBendRange) +
         ", the default)\n"
         "  -h, --help         this text\n"
         "  --version          the program's version\n"
         "\n"
         "Settings file: ~/.config/Tallowmere/Corvane.conf, sections [Audio] and [MIDI]\n"
         "(see tinkertone(1)); the environment overrides it, the command line both.\n"
         "\n"
         "Exit status: 0 the panel was closed, or the headless program was told to end;\n"
         "1 no desktop session (or, headless, no JACK server); 2 a bad command line.\n";
}
