#pragma once
// The factory bank: the preset files of one folder, ordered by file name
// (00-start.tinkertone, 01-...), each one's position its program number.
#include <string>
#include <vector>

#include "presets/preset.h"

inline constexpr int kMaxBankPresets = 128;  // a MIDI Program Change's reach

struct PresetBank {
  std::vector<Preset> presets;        // index = program number
  std::vector<std::string> files;     // the file each came from, same index
  std::vector<std::string> problems;  // one line per file left out, or the folder's own
};

// Where the bank is: TINKERTONE_PRESET_DIR when set; else the installed data folder
// beside the running program (PREFIX/share/tinkertone/presets for PREFIX/bin/...)
// when it exists; else, run from a build tree, the source tree's dist/presets;
// else the data folder the build was configured to install to.
std::string PresetBankDirectory();

// Reads every *.tinkertone file of `dir` in file-name order, at most kMaxBankPresets.
// A file that cannot be read is left out and named in `problems`.
PresetBank LoadPresetBank(const std::string& dir);
