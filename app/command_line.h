#pragma once
// The program's command line, read before anything of the window layer exists, so
// that --help and --version answer without a display. Options that are also
// settings (--block-frames, --jack-stream, --midi-channel, --bend-range) are kept
// as settings-file keys and values of their section: they are checked here and
// applied after the settings file and the environment, so the command line wins.
#include <string>
#include <utility>
#include <vector>

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string presetFile;  // the one bare argument; empty when none
  using Settings = std::vector<std::pair<std::string, std::string>>;
  Settings audioSettings;  // [Audio]: ("block_frames", "128"), in order
  Settings midiSettings;   // [MIDI]: ("channel", "10"), in order
};

// False, with one line naming the option or value in *error, when the command line
// has an unknown option, an option without its value, a value it does not take or
// more than one file. "--" ends the options.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* line, std::string* error);

// What --help prints.
std::string CommandLineHelp();
