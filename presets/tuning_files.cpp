#include "presets/tuning_files.h"

#include "engine/synth_engine.h"
#include "presets/keyboard_map_file.h"
#include "presets/scale_file.h"

int LoadTuning(const std::string& scalePath, const std::string& keyboardPath, Tuning* tuning,
               std::string* error) {
  Scale scale = tuning::EqualTemperamentScale();
  if (!scalePath.empty()) {
    ScaleRead read = ReadScaleFile(scalePath);
    if (!read.ok) {
      *error = read.error;
      return 0;
    }
    scale = std::move(read.scale);
  }
  KeyboardMapRead map;
  if (!keyboardPath.empty()) {
    map = ReadKeyboardMapFile(keyboardPath, static_cast<int>(scale.ratios.size()));
    if (!map.ok) {
      *error = map.error;
      return 0;
    }
  }
  tuning->description = scale.description;
  tuning->keys = tuning::BuildKeyTable(scale, keyboardPath.empty() ? nullptr : &map.map);
  return 1;
}

int ApplyTuning(CSynthEngine& engine, const std::string& scalePath, const std::string& keyboardPath,
                std::string* error) {
  if (scalePath.empty() && keyboardPath.empty()) {
    engine.SetKeyTable(nullptr);
    return 1;
  }
  Tuning tuning;
  if (!LoadTuning(scalePath, keyboardPath, &tuning, error)) return 0;
  engine.SetKeyTable(&tuning.keys);
  return 1;
}
