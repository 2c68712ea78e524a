#pragma once
// The factory bank: the preset files of one folder, each with its program number.
// Where every file is named NN-name.tinkertone (NN 00..127) the number is NN; where
// none is, files are numbered in file-name order from 0. A file that cannot be read
// leaves its number empty, so that no other sound moves.
#include <optional>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "presets/preset.h"

inline constexpr int kMaxBankPresets = 128;  // a MIDI Program Change's reach

struct BankSound {
  std::string file;  // the path it came from
  Preset preset;
};

struct PresetBank {
  // Index = program number; empty where no readable file has the number (a gap).
  std::vector<std::optional<BankSound>> sounds;
  std::vector<std::string> problems;  // one line per file left out, or the folder's own
};

// Where the bank is: TINKERTONE_PRESET_DIR when set; else the installed data folder
// beside the running program (PREFIX/share/tinkertone/presets for PREFIX/bin/...)
// when it exists; else, run from a build tree, the source tree's dist/presets;
// else the data folder the build was configured to install to.
std::string PresetBankDirectory();

// Reads every *.tinkertone file of `dir`. Where some files are numbered, a file
// that is not, a number above 127 and a number already taken by a file earlier in
// name order are left out; each file left out is named in `problems`.
PresetBank LoadPresetBank(const std::string& dir);

// What Program Change N applies: the values of sound N, by the same index.
std::vector<std::optional<SoundValues>> ProgramValues(const PresetBank& bank);
