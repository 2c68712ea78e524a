#pragma once
// A scale file (.scl): a description line (the first line that is not a
// comment, which may be empty), the number of pitches, then that many pitches,
// one a line: cents with a '.', a ratio n/d, or a whole number n (n/1). Degree
// 0, the unison, is not written; the last pitch is the period. Anything after a
// pitch on its line is ignored.
#include <string>
#include <string_view>

#include "engine/scale.h"

inline constexpr int kMaxScaleDegrees = 1024;

struct ScaleRead {
  bool ok = false;
  Scale scale;        // when ok
  std::string error;  // when not: "FILE:LINE: reason", or "FILE: reason", on one line
};

// Refused: a count above kMaxScaleDegrees or below 1, more or fewer pitches than
// it, a pitch that is no number, a ratio with a part that is zero or negative, a
// line longer than kMaxScalaLineBytes. Cents may be any value, negative too.
// `fileName` names the text in messages.
ScaleRead ParseScale(std::string_view text, const std::string& fileName);

// Also refused: not a regular file, or larger than kMaxScalaFileBytes.
ScaleRead ReadScaleFile(const std::string& path);
