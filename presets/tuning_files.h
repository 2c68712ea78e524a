#pragma once
// What a sound plays from its two tuning files: a scale (.scl) and a keyboard
// map (.kbm), either absent. No scale is equal temperament's twelve steps; no
// map puts degree 0 on note 60 and the reference on note 69.
#include <string>

#include "engine/scale_tuning.h"

struct Tuning {
  std::string description;  // the scale's; empty without one
  tuning::KeyTable keys = tuning::EqualTemperamentKeys();
};

// Reads the files at the two paths (an empty path: absent) into `tuning`. 1
// success; 0, with `tuning` as it was and `error` one line naming the file, its
// line where there is one, and the reason (ReadScaleFile, ReadKeyboardMapFile).
int LoadTuning(const std::string& scalePath, const std::string& keyboardPath, Tuning* tuning,
               std::string* error);
