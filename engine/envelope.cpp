// The per-sample envelope; see envelope.h.

#include "engine/envelope.h"

#include <algorithm>
#include <cmath>

namespace {

// -60 dB: how much of its starting distance a decay or release keeps after its time.
constexpr double kEndRatio = 0.001;
// A decay closer than this to its sustain is there: the chase stops before its
// distance becomes subnormal.
constexpr double kSettled = 1e-10;

double KeepOrClamp(double value, double previous, double low, double high) {
  return std::isnan(value) ? previous : std::clamp(value, low, high);
}

double FramesOf(double seconds, double sampleRate) {
  return std::max(seconds, CEnvelope::kShortestSeconds) * sampleRate;
}

}  // namespace

void CEnvelope::SetShape(const EnvelopeShape& shape) {
  m_shape.attackSeconds = KeepOrClamp(shape.attackSeconds, m_shape.attackSeconds, 0.0, kLongestSeconds);
  m_shape.decaySeconds = KeepOrClamp(shape.decaySeconds, m_shape.decaySeconds, 0.0, kLongestSeconds);
  m_shape.sustainLevel = KeepOrClamp(shape.sustainLevel, m_shape.sustainLevel, 0.0, 1.0);
  m_shape.releaseSeconds = KeepOrClamp(shape.releaseSeconds, m_shape.releaseSeconds, 0.0, kLongestSeconds);
  UpdateSteps();
}

void CEnvelope::SetSampleRate(double sampleRate) {
  if (!(std::isfinite(sampleRate) && sampleRate > 0.0)) return;
  m_sampleRate = sampleRate;
  UpdateSteps();
}

void CEnvelope::UpdateSteps() {
  m_attackStep = 1.0 / FramesOf(m_shape.attackSeconds, m_sampleRate);
  m_decayFactor = std::pow(kEndRatio, 1.0 / FramesOf(m_shape.decaySeconds, m_sampleRate));
  m_releaseFactor = std::pow(kEndRatio, 1.0 / FramesOf(m_shape.releaseSeconds, m_sampleRate));
}

void CEnvelope::NoteOn() { m_stage = Stage::kAttack; }

void CEnvelope::NoteOff() {
  if (m_stage != Stage::kAttack && m_stage != Stage::kDecay) return;
  m_stage = Stage::kRelease;
  m_releaseEnd = m_level * kEndRatio;
}

double CEnvelope::Next() {
  switch (m_stage) {
    case Stage::kEnded:
      break;
    case Stage::kAttack:
      m_level += m_attackStep;
      if (m_level >= 1.0) {
        m_level = 1.0;
        m_stage = Stage::kDecay;
      }
      break;
    case Stage::kDecay: {
      const double sustain = m_shape.sustainLevel;
      const double distance = (m_level - sustain) * m_decayFactor;
      m_level = std::fabs(distance) < kSettled ? sustain : sustain + distance;
      break;
    }
    case Stage::kRelease:
      m_level *= m_releaseFactor;
      if (m_level <= m_releaseEnd) {
        m_level = 0.0;
        m_stage = Stage::kEnded;
      }
      break;
  }
  return m_level;
}

void CEnvelope::Render(double* levels, int frames) {
  int i = 0;
  // A settled sustain and an end repeat their level, as Next would; most frames are those.
  for (; i < frames && !Holds(); ++i) levels[i] = Next();
  std::fill(levels + i, levels + frames, m_level);
}

bool CEnvelope::Holds() const {
  return m_stage == Stage::kEnded || (m_stage == Stage::kDecay && m_level == m_shape.sustainLevel);
}
