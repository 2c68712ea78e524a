#pragma once
// A scale and a keyboard map as plain values, whatever file they came from.
// Degree 0 is the unison; `ratios` holds degrees 1..N as frequency ratios to it,
// and the last of them is the period the scale repeats at (any interval, not
// only an octave).
#include <string>
#include <vector>

struct Scale {
  std::string description;
  std::vector<double> ratios;  // degrees 1..N, never empty
};

// Which scale degree each key plays. With `size` 0 the keys run through the
// degrees one by one from the middle note; otherwise `degrees` gives the keys
// from the middle note up, the pattern repeating every `size` keys, each
// repeat `octaveDegree` degrees higher (0: the scale's period, as the format's
// own listing of a map reads it). A key past the entries given, or mapped to
// kUnmapped, is silent; so is one outside firstNote..lastNote. The reference
// note sounds referenceHz.
struct KeyboardMap {
  static constexpr int kUnmapped = -1;
  int size = 0;
  int firstNote = 0;
  int lastNote = 127;
  int middleNote = 60;
  int referenceNote = 69;
  double referenceHz = 440.0;
  int octaveDegree = 0;
  std::vector<int> degrees;  // at most `size`
};
