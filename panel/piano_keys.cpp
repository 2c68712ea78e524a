#include "panel/piano_keys.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr PianoKey kPianoKeys[] = {
    {52, 60, "Z"}, {39, 61, "S"}, {53, 62, "X"}, {40, 63, "D"}, {54, 64, "C"}, {55, 65, "V"}, {42, 66, "G"},
    {56, 67, "B"}, {43, 68, "H"}, {57, 69, "N"}, {44, 70, "J"}, {58, 71, "M"}, {24, 72, "Q"}, {11, 73, "2"},
    {25, 74, "W"}, {12, 75, "3"}, {26, 76, "E"}, {27, 77, "R"}, {14, 78, "5"}, {28, 79, "T"}, {15, 80, "6"},
    {29, 81, "Y"}, {16, 82, "7"}, {30, 83, "U"}, {31, 84, "I"},
};

}  // namespace

std::span<const PianoKey> PianoKeys() { return kPianoKeys; }

int NoteOfKey(int keyCode) {
  for (const PianoKey& key : kPianoKeys) {
    if (key.keyCode == keyCode) return key.note;
  }
  return -1;
}

std::string NoteName(int note) {
  static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  static_assert(std::size(kNames) == 12);
  return kNames[note % 12] + std::to_string(note / 12 - 1);
}

int StripLowestNote(int octaveShift) {
  return std::clamp(kStripLowestNote + 12 * octaveShift, 0, 127 - (kStripHighestNote - kStripLowestNote));
}
