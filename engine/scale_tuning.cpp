// A scale on the keys; see scale_tuning.h.

#include "engine/scale_tuning.h"

#include <cmath>

namespace tuning {

namespace {

// Floor division, so that the keys below the middle note and the degrees below
// the unison fall into the repeat beneath.
void DivideDown(long long value, long long by, long long* quotient, long long* remainder) {
  *quotient = value / by;
  *remainder = value % by;
  if (*remainder < 0) {
    *remainder += by;
    --*quotient;
  }
}

// r(k) for any degree: whole periods times the degree within one.
double DegreeRatio(const Scale& scale, long long degree) {
  long long periods = 0, within = 0;
  DivideDown(degree, static_cast<long long>(scale.ratios.size()), &periods, &within);
  const double inPeriod = within == 0 ? 1.0 : scale.ratios[within - 1];
  return std::pow(scale.ratios.back(), static_cast<double>(periods)) * inPeriod;
}

// The entry of the map's pattern that `note` falls on, and which repeat of it.
int MapEntry(const KeyboardMap& map, long long note, long long* repeat) {
  long long index = 0;
  DivideDown(note - map.middleNote, map.size, repeat, &index);
  if (index >= static_cast<long long>(map.degrees.size())) return KeyboardMap::kUnmapped;
  return map.degrees[static_cast<size_t>(index)];
}

bool MappedDegree(const KeyboardMap& map, long long octaveDegree, long long note, long long* degree) {
  if (map.size == 0) {
    *degree = note - map.middleNote;
    return true;
  }
  long long repeat = 0;
  const int entry = MapEntry(map, note, &repeat);
  if (entry == KeyboardMap::kUnmapped) return false;
  *degree = entry + repeat * octaveDegree;
  return true;
}

}  // namespace

bool MapsKey(const KeyboardMap& map, int note) {
  long long repeat = 0;
  return map.size == 0 || (map.size > 0 && MapEntry(map, note, &repeat) != KeyboardMap::kUnmapped);
}

Scale EqualTemperamentScale() {
  Scale scale;
  for (int step = 1; step <= 12; ++step) scale.ratios.push_back(std::exp2(step / 12.0));
  return scale;
}

KeyTable BuildKeyTable(const Scale& scale, const KeyboardMap* map) {
  KeyTable table{};
  // Nothing the readers let through, but a table is never built by dividing by zero.
  if (scale.ratios.empty() || (map && map->size < 0)) return table;
  if (!map) {
    const double a4 = DegreeRatio(scale, 9);
    for (int note = 0; note < kKeyCount; ++note) table.ratio[note] = DegreeRatio(scale, note - 60) / a4;
    return table;
  }
  table.ownReference = true;
  table.referenceHz = map->referenceHz;
  const long long octave = map->octaveDegree == 0 ? static_cast<long long>(scale.ratios.size())
                                                  : static_cast<long long>(map->octaveDegree);
  long long referenceDegree = 0;
  if (!MappedDegree(*map, octave, map->referenceNote, &referenceDegree)) return table;
  const double reference = DegreeRatio(scale, referenceDegree);
  for (int note = 0; note < kKeyCount; ++note) {
    long long degree = 0;
    if (note < map->firstNote || note > map->lastNote || !MappedDegree(*map, octave, note, &degree)) continue;
    table.ratio[note] = DegreeRatio(scale, degree) / reference;
  }
  return table;
}

KeyTable EqualTemperamentKeys() { return BuildKeyTable(EqualTemperamentScale(), nullptr); }

KeyTuning KeyOf(const KeyTable& table, int note) {
  if (note < 0 || note >= kKeyCount) return {0.0, table.ownReference, table.referenceHz};
  return {table.ratio[note], table.ownReference, table.referenceHz};
}

Pitch KeyPitch(const KeyTuning& key, double bendSemitones, double referenceHz, double sampleRate) {
  const double base = key.ownReference ? key.referenceHz : ClampReference(referenceHz);
  return PitchAt(base * key.ratio * std::exp2(bendSemitones / 12.0), sampleRate);
}

Pitch KeyPitch(const KeyTable& table, int note, double bendSemitones, double referenceHz, double sampleRate) {
  return KeyPitch(KeyOf(table, note), bendSemitones, referenceHz, sampleRate);
}

}  // namespace tuning
