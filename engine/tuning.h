#pragma once
// Equal temperament: a note's frequency from the A4 reference and the bend,
// and the phase increment that plays it at a sample rate. The coming voices
// take their pitch only from here, in double precision, so that every note is
// in tune to far better than a cent; a frequency a voice cannot play (below
// 1 Hz, or at or above the Nyquist frequency) is reported silent.

namespace tuning {

inline constexpr double kReferenceLowestHz = 400.0;
inline constexpr double kReferenceHighestHz = 480.0;
inline constexpr double kReferenceStartHz = 440.0;  // a NaN reference counts as this
inline constexpr double kLowestAudibleHz = 1.0;

// The reference clamped to 400..480 Hz.
double ClampReference(double referenceHz);

// reference x 2^((note - 69 + bend) / 12), the reference clamped, bend in semitones.
double NoteFrequency(double note, double bendSemitones, double referenceHz);

struct Pitch {
  double frequencyHz;
  double increment;  // cycles per sample; 0 when silent
  bool sounds;       // 1 Hz <= frequency < the Nyquist frequency
};

// A frequency at a sample rate; anything non-finite is silent.
Pitch PitchAt(double frequencyHz, double sampleRate);

// The pitch of a note at a sample rate.
Pitch NotePitch(double note, double bendSemitones, double referenceHz, double sampleRate);

}  // namespace tuning
