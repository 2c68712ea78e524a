#pragma once
// A keyboard map file (.kbm), each value the start of a line that is not a
// comment: the map's size, the first and the last MIDI note it tunes, the
// middle note (where the first entry is mapped), the reference note, its
// frequency, the scale degree taken as the formal octave, then at most `size`
// entries, each a scale degree or `x` for an unmapped key. Entries left out at
// the end are unmapped keys.
#include <string>
#include <string_view>

#include "engine/scale.h"

struct KeyboardMapRead {
  bool ok = false;
  KeyboardMap map;    // when ok
  std::string error;  // when not: "FILE:LINE: reason", or "FILE: reason", on one line
};

// Reads a map for a scale of `scaleDegrees` degrees. Refused: a value missing
// or not a number, a negative size or degree, more entries than the size, an
// entry at or above `scaleDegrees`, a formal octave above it, a reference note
// the map leaves unmapped, a line longer than kMaxScalaLineBytes. `fileName`
// names the text in messages.
KeyboardMapRead ParseKeyboardMap(std::string_view text, const std::string& fileName, int scaleDegrees);

// Also refused: not a regular file, or larger than kMaxScalaFileBytes.
KeyboardMapRead ReadKeyboardMapFile(const std::string& path, int scaleDegrees);
