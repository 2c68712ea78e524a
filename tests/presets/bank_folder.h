#pragma once
// Bank folders for the tests: each file a sound of its own, one the reader refuses,
// or one that vanished between the listing and the reading (a link to nothing).
#include <string>
#include <vector>

#include "presets/preset.h"
#include "tests/support/scratch_files.h"

enum class Holds { kSound, kBroken, kVanished };

struct BankFile {
  std::string stem;  // "05-siren": the file is 05-siren.tinkertone, its sound named 05-siren
  Holds holds = Holds::kSound;
};

// The sound a kSound file of this stem holds: the starting sound with a level of its own.
Preset SoundOf(const std::string& stem);

void WriteBankFolder(const TempDir& dir, const std::vector<BankFile>& files);
