#pragma once
// A preset: a name and the 17 values of the sound's parameters, and its file
// format, a small UTF-8 text a person can read and diff:
//
//   tinkertone-preset 1
//   name = Warm Pad
//   osc1.waveform = pwm
//   osc1.level = 0.5
//   ...
//
// The first line names the format and its version; then `name = ...` and one
// `key = value` line for each parameter, with the table's keys and words. A line
// whose first character other than a blank is `#` is a comment, and so is the rest
// of a value line from a `#` on (a name may hold one). Blank lines are ignored.
#include <string>
#include <string_view>
#include <vector>

#include "engine/parameters.h"

struct Preset {
  std::string name;
  SoundValues values{};
};

inline constexpr const char* kPresetFormatLine = "tinkertone-preset 1";
inline constexpr const char* kPresetExtension = ".tinkertone";
inline constexpr size_t kMaxPresetFileBytes = 64 * 1024;

// The panel's starting sound: the engine's values after the panel's start-up calls.
Preset StartingPreset();

// The writer's form: every key in table order, decimals in their shortest form
// that reads back to the same float, no comments. A name's control characters
// become spaces and its outer blanks go, as the reader would drop them.
std::string FormatPreset(const Preset& preset);

struct PresetRead {
  bool ok = false;
  Preset preset;                      // when ok
  std::string error;                  // when not: "FILE:LINE: reason", or "FILE: reason"
  std::vector<std::string> warnings;  // "FILE:LINE: ..." for each line skipped
};

// Reads preset text. A key that is missing keeps the starting sound's value; an
// unknown key is skipped with a warning. Refused, as a whole: a first line that is
// not the format's, a value that does not parse or lies outside its row's range, a
// key given twice, text that is not UTF-8 or holds control characters. `fileName`
// names the text in messages, and gives the name when the text has none.
PresetRead ParsePreset(std::string_view text, const std::string& fileName);

// Reads the file at `path`: refused as well when it is not a regular file (or a
// link to one) or is larger than kMaxPresetFileBytes. Never blocks on a FIFO or a device.
PresetRead ReadPresetFile(const std::string& path);

// Writes FormatPreset's text beside `path` and renames it into place once
// complete; a failure leaves an existing file as it was. 1 success; 0 with `error`
// set to one line naming the file and the reason (a value outside its range is refused).
int WritePresetFile(const std::string& path, const Preset& preset, std::string* error);
