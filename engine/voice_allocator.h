#pragma once
// Which voice each note event goes to, for the voice modes beside the classic
// voice: poly (as many notes as the voice count, a new note taking the voice that
// sounds its note already, else a free one, else the one whose release began
// earliest, else the sustained, then the held one whose note began earliest; ties
// to the lowest voice), mono (one voice, the latest held key, started again on every
// note and on every return to a held key) and legato (as mono, but while a key is
// held a new note or a return only moves the pitch). The pedal keeps the mono voice
// sounding once no key is held; while one is, the held keys decide, as without it.
//
// It models each voice only as far as choosing needs: free, held, sustained by the
// pedal or releasing; its note; the events that started it and began its release,
// counted, not timed. Each event is answered with plain decisions for a voice pool
// to carry out, and the pool says when a release has faded out. It sits behind the
// note rules' sink, on the thread that renders. No allocation.
#include <cstdint>

constexpr int kMaxVoices = 32;

enum class VoiceMode : uint8_t { kPoly, kMono, kLegato };

struct VoiceDecision {
  enum Kind : uint8_t {
    kStart,      // a free voice starts the note
    kSteal,      // a voice sounding another note starts this one; its old sound fades in a tail
    kReuse,      // the voice sounding this note already starts it again; its old sound fades
    kRetrigger,  // mono and legato: the one voice starts the note again; its old sound fades
    kPitchOnly,  // legato: the sounding voice moves to the note, its envelope going on
    kRelease,    // the voice's note begins its release
    kFade,       // the voice fades out at once (all sound off, or beyond a lower voice count)
  };
  Kind kind;
  uint8_t voice;
  uint8_t note;
  uint8_t velocity;  // the note's, for a return the velocity its key was struck with; 0 for a release or fade
};

// One event's decisions, in the order the pool carries them out. No event touches
// a voice twice, so the voices bound their number.
struct VoiceDecisions {
  int count = 0;
  VoiceDecision items[kMaxVoices];

  const VoiceDecision* begin() const { return items; }
  const VoiceDecision* end() const { return items + count; }
};

// A held key and the velocity it was struck with.
struct HeldKey {
  uint8_t note;
  uint8_t velocity;
};

struct VoiceState {
  enum Phase : uint8_t { kFree, kHeld, kSustained, kReleasing };
  Phase phase = kFree;
  uint8_t note = 0;
  uint64_t started = 0;       // the event that gave it its note
  uint64_t releaseBegan = 0;  // the event that began its release
};

class VoiceAllocator {
 public:
  explicit VoiceAllocator(VoiceMode mode, int voiceCount = kMaxVoices);

  // The note rules' events: a key (struck again, if it is held), velocity 1..127.
  VoiceDecisions NoteOn(int note, int velocity);
  VoiceDecisions NoteOff(int note);
  VoiceDecisions PedalDown();
  // Releases every sustained voice.
  VoiceDecisions PedalUp();
  // Every key released: the held voices release, or stay sustained while the pedal is down.
  VoiceDecisions AllNotesOff();
  // Every key released and every voice faded out at once.
  VoiceDecisions AllSoundOff();
  // As all sound off, with the pedal up.
  VoiceDecisions Reset();
  // Clamped to 1..32. A lower count fades the voices beyond it, the latest started first.
  VoiceDecisions SetVoiceCount(int count);
  // The pool: the voice's release has faded out, so the voice is free.
  void ReleaseEnded(int voice);

  const VoiceState& Voice(int voice) const { return m_voices[voice]; }
  int VoiceCount() const { return m_voiceCount; }
  bool PedalIsDown() const { return m_pedalDown; }
  int HeldKeyCount() const { return m_heldCount; }
  // The held keys into keys[0..127], in the order they were struck; how many.
  int HeldKeys(HeldKey* keys) const;

 private:
  VoiceDecisions PolyNoteOn(int note, int velocity, uint64_t now);
  VoiceDecisions SingleNoteOn(int note, int velocity, uint64_t now);
  VoiceDecisions PolyNoteOff(int note, uint64_t now);
  VoiceDecisions SingleNoteOff(bool wasLatest, uint64_t now);
  // The key struck latest of those held, or -1.
  int LatestKey() const;
  void ForgetKeys();
  // The voice sounding the note, or -1.
  int VoiceSounding(int note) const;
  // The voice a note without one takes, by the order of the rules above.
  int VoiceToTake() const;
  // A held voice's key is up: it releases, or is sustained while the pedal is down.
  void KeyUp(int voice, uint64_t now, VoiceDecisions& decisions);
  void Begin(int voice, int note, uint64_t now);
  // Every sounding voice from `first` on is free, with a fade for each, the latest started first.
  void FadeFrom(int first, VoiceDecisions& decisions);

  VoiceMode m_mode;
  int m_voiceCount;
  bool m_pedalDown = false;
  uint64_t m_events = 0;
  VoiceState m_voices[kMaxVoices];
  // Each key: the event that struck it while it is held, 0 while it is up; its velocity.
  uint64_t m_keyStruck[128] = {};
  uint8_t m_keyVelocity[128] = {};
  int m_heldCount = 0;
};
