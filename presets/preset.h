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
// of a value line from a `#` on (a name may hold one). Blank lines are ignored. A
// UTF-8 byte-order mark before the first line is skipped. Two more keys may follow
// the values: `tuning.scale = FILE.scl` and `tuning.keyboard = FILE.kbm`, the sound's
// tuning files, each relative to the preset's folder or absolute.
#include <string>
#include <string_view>
#include <vector>

#include "engine/parameters.h"

struct Preset {
  std::string name;
  SoundValues values{};
  // The tuning files, empty when absent (equal temperament); read, a relative
  // path is made one from where the preset was read.
  std::string scalePath{};
  std::string keyboardPath{};
};

inline constexpr const char* kScaleKey = "tuning.scale";
inline constexpr const char* kKeyboardKey = "tuning.keyboard";

inline constexpr const char* kPresetFormatLine = "tinkertone-preset 1";
inline constexpr const char* kPresetExtension = ".tinkertone";
inline constexpr size_t kMaxPresetFileBytes = 64 * 1024;
// A longer name is cut, so that a preset with any name still fits in a file.
inline constexpr size_t kMaxPresetNameBytes = 1024;

// The panel's starting sound: the engine's values after the panel's start-up calls.
Preset StartingPreset();

// The reader and the writer keep a name in one form, so that every name written
// reads back the same: bytes that are not UTF-8 become U+FFFD, a tab a space, other
// control characters and the outer blanks go, and it is cut to kMaxPresetNameBytes.

// The name of a sound saved at `path`: the file's stem, in that form.
std::string PresetNameOfFile(const std::string& path);

// The writer's form: every key in table order, decimals in their shortest form
// that reads back to the same float, no comments; the name in the form above;
// then the tuning files' paths, as they stand, when there are any.
std::string FormatPreset(const Preset& preset);

struct PresetRead {
  bool ok = false;
  Preset preset;                      // when ok
  std::string error;                  // when not: "FILE:LINE: reason", or "FILE: reason", on one line
  std::vector<std::string> warnings;  // "FILE:LINE: ..." for each line skipped
};

// Reads preset text. A key that is missing keeps the starting sound's value; an
// unknown key is skipped with a warning. Refused, as a whole: a first line that is
// not the format's, a value that does not parse or lies outside its row's range, a
// key given twice, text that is not UTF-8 or holds control characters. A decimal
// too small for a float reads as 0. `fileName` names the text in messages (its
// control characters escaped), and its stem gives the name when the text has none.
PresetRead ParsePreset(std::string_view text, const std::string& fileName);

// Reads the file at `path`: refused as well when it is not a regular file (or a
// link to one) or is larger than kMaxPresetFileBytes. Never blocks on a FIFO or a device.
PresetRead ReadPresetFile(const std::string& path);

// Writes FormatPreset's text beside `path` and renames it into place once
// complete; a failure leaves an existing file as it was. A tuning file's path is
// written relative to the preset's folder when the file lies under it, absolute
// otherwise. 1 success; 0 with `error` set to one line naming the file and the
// reason (a value outside its range is refused, and a tuning path that would not
// read back: not UTF-8, a control character, a '#' or blanks at either end).
int WritePresetFile(const std::string& path, const Preset& preset, std::string* error);
