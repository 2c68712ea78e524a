#pragma once
// The writer's promise, checked the same way by the unit tests and the fuzz
// driver: every preset the program writes, it reads back.
#include <string>

#include "presets/preset.h"

// Writes `preset` at `path` and reads it back: "" when the file is accepted with
// the same values, tuning paths naming the same files, and a name that is UTF-8 without control characters
// (the name line's, or the file's stem when that is empty), and what was read, written again, reads back the
// same; otherwise what broke.
std::string WriteThenReadProblem(const std::string& path, const Preset& preset);
