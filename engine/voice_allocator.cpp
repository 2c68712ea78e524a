#include "engine/voice_allocator.h"

#include <algorithm>

namespace {

VoiceDecision Decide(VoiceDecision::Kind kind, int voice, int note, int velocity = 0) {
  return {kind, static_cast<uint8_t>(voice), static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)};
}

VoiceDecisions One(VoiceDecision decision) {
  VoiceDecisions decisions;
  decisions.items[decisions.count++] = decision;
  return decisions;
}

// How soon a voice is taken for a note that has none, the lowest first, by phase:
// free, held, sustained, releasing.
constexpr int kTakingRank[] = {0, 3, 2, 1};
static_assert(VoiceState::kFree == 0 && VoiceState::kHeld == 1 && VoiceState::kSustained == 2 &&
              VoiceState::kReleasing == 3);

// Within a rank, the earliest release, or the earliest start; every free voice ties.
uint64_t TakingAge(const VoiceState& voice) {
  if (voice.phase == VoiceState::kFree) return 0;
  return voice.phase == VoiceState::kReleasing ? voice.releaseBegan : voice.started;
}

}  // namespace

VoiceAllocator::VoiceAllocator(VoiceMode mode, int voiceCount)
    : m_mode(mode), m_voiceCount(std::clamp(voiceCount, 1, kMaxVoices)) {}

VoiceDecisions VoiceAllocator::NoteOn(int note, int velocity) {
  if (note < 0 || note > 127) return {};
  const uint64_t now = ++m_events;
  if (m_keyStruck[note] == 0) ++m_heldCount;
  m_keyStruck[note] = now;
  m_keyVelocity[note] = static_cast<uint8_t>(velocity);
  return m_mode == VoiceMode::kPoly ? PolyNoteOn(note, velocity, now) : SingleNoteOn(note, velocity, now);
}

VoiceDecisions VoiceAllocator::NoteOff(int note) {
  if (note < 0 || note > 127 || m_keyStruck[note] == 0) return {};
  const uint64_t now = ++m_events;
  const bool wasLatest = LatestKey() == note;
  m_keyStruck[note] = 0;
  --m_heldCount;
  return m_mode == VoiceMode::kPoly ? PolyNoteOff(note, now) : SingleNoteOff(wasLatest, now);
}

VoiceDecisions VoiceAllocator::PedalDown() {
  m_pedalDown = true;
  return {};
}

VoiceDecisions VoiceAllocator::PedalUp() {
  const uint64_t now = ++m_events;
  m_pedalDown = false;
  VoiceDecisions decisions;
  for (int voice = 0; voice < kMaxVoices; ++voice) {
    if (m_voices[voice].phase == VoiceState::kSustained) KeyUp(voice, now, decisions);
  }
  return decisions;
}

VoiceDecisions VoiceAllocator::AllNotesOff() {
  const uint64_t now = ++m_events;
  ForgetKeys();
  VoiceDecisions decisions;
  for (int voice = 0; voice < kMaxVoices; ++voice) {
    if (m_voices[voice].phase == VoiceState::kHeld) KeyUp(voice, now, decisions);
  }
  return decisions;
}

VoiceDecisions VoiceAllocator::AllSoundOff() {
  ++m_events;
  ForgetKeys();
  VoiceDecisions decisions;
  FadeFrom(0, decisions);
  return decisions;
}

VoiceDecisions VoiceAllocator::Reset() {
  m_pedalDown = false;
  return AllSoundOff();
}

VoiceDecisions VoiceAllocator::SetVoiceCount(int count) {
  ++m_events;
  m_voiceCount = std::clamp(count, 1, kMaxVoices);
  VoiceDecisions decisions;
  FadeFrom(m_voiceCount, decisions);
  return decisions;
}

void VoiceAllocator::ReleaseEnded(int voice) {
  // A voice taken again since its release began has no release to end.
  if (voice >= 0 && voice < kMaxVoices && m_voices[voice].phase == VoiceState::kReleasing) {
    m_voices[voice].phase = VoiceState::kFree;
  }
}

VoiceDecisions VoiceAllocator::PolyNoteOn(int note, int velocity, uint64_t now) {
  VoiceDecision::Kind kind = VoiceDecision::kReuse;
  int voice = VoiceSounding(note);
  if (voice < 0) {
    voice = VoiceToTake();
    kind = m_voices[voice].phase == VoiceState::kFree ? VoiceDecision::kStart : VoiceDecision::kSteal;
  }
  Begin(voice, note, now);
  return One(Decide(kind, voice, note, velocity));
}

VoiceDecisions VoiceAllocator::SingleNoteOn(int note, int velocity, uint64_t now) {
  const VoiceState::Phase phase = m_voices[0].phase;
  VoiceDecision::Kind kind = phase == VoiceState::kFree ? VoiceDecision::kStart : VoiceDecision::kRetrigger;
  // The key itself is the latest held; one before it means legato goes on.
  if (m_mode == VoiceMode::kLegato && m_heldCount > 1 && phase == VoiceState::kHeld) {
    kind = VoiceDecision::kPitchOnly;
  }
  Begin(0, note, now);
  return One(Decide(kind, 0, note, velocity));
}

VoiceDecisions VoiceAllocator::PolyNoteOff(int note, uint64_t now) {
  VoiceDecisions decisions;
  for (int voice = 0; voice < kMaxVoices; ++voice) {
    const VoiceState& state = m_voices[voice];
    if (state.phase == VoiceState::kHeld && state.note == note) KeyUp(voice, now, decisions);
  }
  return decisions;
}

VoiceDecisions VoiceAllocator::SingleNoteOff(bool wasLatest, uint64_t now) {
  VoiceDecisions decisions;
  if (!wasLatest || m_voices[0].phase != VoiceState::kHeld) return decisions;
  if (m_heldCount == 0) {
    KeyUp(0, now, decisions);
    return decisions;
  }
  // Back to the latest key still held, at the velocity it was struck with.
  const int latest = LatestKey();
  const auto kind = m_mode == VoiceMode::kLegato ? VoiceDecision::kPitchOnly : VoiceDecision::kRetrigger;
  Begin(0, latest, now);
  return One(Decide(kind, 0, latest, m_keyVelocity[latest]));
}

int VoiceAllocator::HeldKeys(HeldKey* keys) const {
  int count = 0;
  for (int key = 0; key < 128; ++key) {
    if (m_keyStruck[key] == 0) continue;
    // Insertion by the event that struck it: at most 128 keys, on a change of mode only.
    int at = count++;
    for (; at > 0 && m_keyStruck[keys[at - 1].note] > m_keyStruck[key]; --at) keys[at] = keys[at - 1];
    keys[at] = {static_cast<uint8_t>(key), m_keyVelocity[key]};
  }
  return count;
}

int VoiceAllocator::LatestKey() const {
  int latest = -1;
  for (int key = 0; key < 128; ++key) {
    if (m_keyStruck[key] != 0 && (latest < 0 || m_keyStruck[key] > m_keyStruck[latest])) latest = key;
  }
  return latest;
}

int VoiceAllocator::VoiceSounding(int note) const {
  for (int voice = 0; voice < m_voiceCount; ++voice) {
    const VoiceState& state = m_voices[voice];
    if (state.phase != VoiceState::kFree && state.note == note) return voice;
  }
  return -1;
}

int VoiceAllocator::VoiceToTake() const {
  int taken = 0;
  for (int voice = 1; voice < m_voiceCount; ++voice) {
    const VoiceState& state = m_voices[voice];
    const VoiceState& best = m_voices[taken];
    const int rank = kTakingRank[state.phase];
    const int bestRank = kTakingRank[best.phase];
    // Strictly sooner only, so that ties stay with the lowest voice.
    if (rank < bestRank || (rank == bestRank && TakingAge(state) < TakingAge(best))) taken = voice;
  }
  return taken;
}

void VoiceAllocator::KeyUp(int voice, uint64_t now, VoiceDecisions& decisions) {
  VoiceState& state = m_voices[voice];
  if (m_pedalDown) {
    state.phase = VoiceState::kSustained;
    return;
  }
  state.phase = VoiceState::kReleasing;
  state.releaseBegan = now;
  decisions.items[decisions.count++] = Decide(VoiceDecision::kRelease, voice, state.note);
}

void VoiceAllocator::Begin(int voice, int note, uint64_t now) {
  VoiceState& state = m_voices[voice];
  state.phase = VoiceState::kHeld;
  state.note = static_cast<uint8_t>(note);
  state.started = now;
}

void VoiceAllocator::FadeFrom(int first, VoiceDecisions& decisions) {
  for (;;) {
    int latest = -1;
    for (int voice = first; voice < kMaxVoices; ++voice) {
      const VoiceState& state = m_voices[voice];
      if (state.phase == VoiceState::kFree) continue;
      if (latest < 0 || state.started > m_voices[latest].started) latest = voice;
    }
    if (latest < 0) return;
    m_voices[latest].phase = VoiceState::kFree;
    decisions.items[decisions.count++] = Decide(VoiceDecision::kFade, latest, m_voices[latest].note);
  }
}

void VoiceAllocator::ForgetKeys() {
  for (uint64_t& struck : m_keyStruck) struck = 0;
  m_heldCount = 0;
}
