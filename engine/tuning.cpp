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

Pitch NotePitch(double note, double bendSemitones, double referenceHz, double sampleRate) {
  const double frequency = NoteFrequency(note, bendSemitones, referenceHz);
  // Written so that NaN anywhere fails the test.
  const bool sounds =
      frequency >= kLowestAudibleHz && frequency < 0.5 * sampleRate && std::isfinite(sampleRate);
  return {frequency, sounds ? frequency / sampleRate : 0.0, sounds};
}

}  // namespace tuning
