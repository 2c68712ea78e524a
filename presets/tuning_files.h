#pragma once
// What a sound plays from its two tuning files: a scale (.scl) and a keyboard
// map (.kbm), either absent. No scale is equal temperament's twelve steps; no
// map puts degree 0 on note 60 and the reference on note 69.
#include <string>

#include "engine/scale_tuning.h"

class CSynthEngine;

struct Tuning {
  std::string description;  // the scale's; empty without one
  tuning::KeyTable keys = tuning::EqualTemperamentKeys();
};

// Reads the files at the two paths (an empty path: absent) into `tuning`. 1
// success; 0, with `tuning` as it was and `error` one line naming the file, its
// line where there is one, and the reason (ReadScaleFile, ReadKeyboardMapFile).
int LoadTuning(const std::string& scalePath, const std::string& keyboardPath, Tuning* tuning,
               std::string* error);

// Loads the two files and hands their table to the engine's voice pool, or equal
// temperament when both paths are empty. 1 success; 0, the engine's tuning as it
// was, with `error` as LoadTuning's.
int ApplyTuning(CSynthEngine& engine, const std::string& scalePath, const std::string& keyboardPath,
                std::string* error);
