#pragma once
// A scale played on the 128 MIDI keys. Without a keyboard map, note 60 plays
// degree 0 and note 69 sounds the reference (tuning.reference):
//   f(n) = reference x r(n - 60) / r(9),
// r(k) the ratio of degree k, the scale repeating at its period in both
// directions. A keyboard map brings its own reference note and frequency, which
// tuning.reference then does not move, and may leave keys silent.
//
// The table is built off the sound threads and is a fixed-size value, so a
// finished one can be handed over whole; looking a key up takes no lock and
// allocates nothing.
#include <type_traits>

#include "engine/scale.h"
#include "engine/tuning.h"

namespace tuning {

inline constexpr int kKeyCount = 128;

struct KeyTable {
  double ratio[kKeyCount];  // each key's frequency over the reference's; 0 unmapped, so silent
  bool ownReference;        // the keyboard map's referenceHz, not tuning.reference
  double referenceHz;
};
static_assert(std::is_trivially_copyable_v<KeyTable>, "handed to a sound thread as plain bytes");

// `map` may be null. Total for any scale and map: a degree past the scale's
// last repeats its period, and a key no degree reaches is unmapped.
KeyTable BuildKeyTable(const Scale& scale, const KeyboardMap* map);

// Whether the map's pattern gives `note` a degree, its first..last aside.
bool MapsKey(const KeyboardMap& map, int note);

// Twelve steps of 100 cents: what a keyboard map applies to when no scale is given.
Scale EqualTemperamentScale();

// Equal temperament's twelve steps with no map.
KeyTable EqualTemperamentKeys();

// One key of a table, as a sounding note keeps it when the table changes.
struct KeyTuning {
  double ratio;  // 0: unmapped
  bool ownReference;
  double referenceHz;
};

// Outside 0..127 a key is unmapped.
KeyTuning KeyOf(const KeyTable& table, int note);

// A key's pitch at a sample rate, bent by `bendSemitones`: silent, at 0 Hz, for a
// key outside 0..127 or unmapped, and wherever PitchAt does not sound.
Pitch KeyPitch(const KeyTuning& key, double bendSemitones, double referenceHz, double sampleRate);
Pitch KeyPitch(const KeyTable& table, int note, double bendSemitones, double referenceHz, double sampleRate);

}  // namespace tuning
