#pragma once
// The amplitude envelope of the coming voices, one level per sample. The attack
// rises in a straight line to full level in its time; the decay falls towards
// the sustain level and the release towards silence, each exponentially,
// reaching 1/1000 (-60 dB) of the distance it started from in its time, and the
// release ends the voice there. Every time is at least 64 frames at 48 kHz
// (4/3 ms at any rate), so that even the shortest step is a ramp, not a click.
// A note on or off moves on from the level the envelope stands at: a retrigger
// climbs from there with the attack's slope, a release falls from there.
// Nothing here allocates; the block call gives what the per-sample call gives
// in a loop, so the output does not depend on where a period is split.

struct EnvelopeShape {
  double attackSeconds;
  double decaySeconds;
  double sustainLevel;  // 0..1
  double releaseSeconds;
};

class CEnvelope {
 public:
  static constexpr double kLongestSeconds = 10.0;
  static constexpr double kShortestSeconds = 64.0 / 48000.0;

  // Times are clamped to 0..10 s and the sustain to 0..1 (infinities to the
  // ends); a NaN leaves that value as it was, as a plugin port does. A rate that
  // is not finite and positive is ignored. Starts at 48 kHz with the shortest
  // times and a sustain of 1.
  void SetShape(const EnvelopeShape& shape);
  void SetSampleRate(double sampleRate);
  EnvelopeShape Shape() const { return m_shape; }

  void NoteOn();   // attack from the level reached
  void NoteOff();  // release from the level reached; nothing once released or ended

  double Next();  // the level of the next frame
  void Render(double* levels, int frames);

  bool Ended() const { return m_stage == Stage::kEnded; }
  double Level() const { return m_level; }

 private:
  enum class Stage { kEnded, kAttack, kDecay, kRelease };

  void UpdateSteps();
  bool Holds() const;  // every further Next gives the level it stands at

  EnvelopeShape m_shape{0.0, 0.0, 1.0, 0.0};
  double m_sampleRate = 48000.0;
  double m_attackStep = 0.0;     // level added per frame
  double m_decayFactor = 0.0;    // distance to the sustain kept per frame
  double m_releaseFactor = 0.0;  // level kept per frame
  Stage m_stage = Stage::kEnded;
  double m_level = 0.0;
  double m_releaseEnd = 0.0;  // the level at which the release ends the voice
};
