#include "tests/presets/bank_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "engine/parameters.h"

Preset SoundOf(const std::string& stem) {
  Preset preset = StartingPreset();
  preset.name = stem;
  const SoundParameter* level = FindSoundParameter("osc1.level");
  const size_t at = static_cast<size_t>(level - SoundParameters().data());
  preset.values[at] = static_cast<float>(std::hash<std::string>{}(stem) % 1000) / 1000.0f;
  return preset;
}

void WriteBankFolder(const TempDir& dir, const std::vector<BankFile>& files) {
  for (const BankFile& file : files) {
    const std::string path = dir.File(file.stem + kPresetExtension);
    switch (file.holds) {
      case Holds::kSound:
        WriteFileBytes(path, FormatPreset(SoundOf(file.stem)));
        break;
      case Holds::kBroken:
        WriteFileBytes(path, "not a preset\n");
        break;
      case Holds::kVanished:
        EXPECT_EQ(symlink(dir.File("vanished").c_str(), path.c_str()), 0) << path;
        break;
    }
  }
}
