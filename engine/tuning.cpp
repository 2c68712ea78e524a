// Equal temperament in double precision; see tuning.h.

#include "engine/tuning.h"

#include <algorithm>
#include <cmath>

namespace tuning {

double ClampReference(double referenceHz) {
  if (std::isnan(referenceHz)) return kReferenceStartHz;
  return std::clamp(referenceHz, kReferenceLowestHz, kReferenceHighestHz);
}

double NoteFrequency(double note, double bendSemitones, double referenceHz) {
  return ClampReference(referenceHz) * std::exp2((note - 69.0 + bendSemitones) / 12.0);
}

Pitch PitchAt(double frequencyHz, double sampleRate) {
  // Written so that NaN anywhere fails the test.
  const bool sounds =
      frequencyHz >= kLowestAudibleHz && frequencyHz < 0.5 * sampleRate && std::isfinite(sampleRate);
  return {frequencyHz, sounds ? frequencyHz / sampleRate : 0.0, sounds};
}

Pitch NotePitch(double note, double bendSemitones, double referenceHz, double sampleRate) {
  return PitchAt(NoteFrequency(note, bendSemitones, referenceHz), sampleRate);
}

}  // namespace tuning
