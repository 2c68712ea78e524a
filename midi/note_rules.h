#pragma once
// The note rules: one complete MIDI message at a time becomes engine calls.
// Monophonic with last-note priority; every channel counts, or only the one chosen.
// Pitch bend covers +-2 semitones or the range chosen, CC 7 scales the velocity's
// volume, CC 1 sets the LFO depth, CC 120/123 end every note and CC 121 or System
// Reset also centre the bend and the level. Program Change N applies program N of
// the table set, if it has one. Whatever is malformed or unknown is ignored.
//
// The rules are meant for one thread at a time (the one that delivers MIDI): they
// never block, allocate or do I/O, so a real-time thread may call them. The
// engine's fields are relaxed atomics; what changed is published for the panel
// through one atomic word, which another thread may take.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/engine_changes.h"
#include "engine/parameters.h"
#include "engine/synth_engine.h"

class NoteRules {
 public:
  // Bits of TakeChanges: which engine values the rules have written.
  static constexpr unsigned kPitchChanged = kEngineChangedPitch;
  static constexpr unsigned kVolumeChanged = kEngineChangedVolume;
  static constexpr unsigned kLfoDepthChanged = kEngineChangedLfoDepth;
  static constexpr unsigned kSoundChanged = kEngineChangedSound;

  static constexpr int kBendCentre = 8192;
  static constexpr int kOmni = 0;  // the channel setting that hears every channel
  static constexpr int kLastChannel = 16;
  static constexpr int kDefaultBendRange = 2;
  static constexpr int kMaxBendRange = 24;

  explicit NoteRules(CSynthEngine& engine);
  NoteRules(const NoteRules&) = delete;
  NoteRules& operator=(const NoteRules&) = delete;

  // One message, status byte first, as JACK and LV2 deliver them.
  void OnMessage(const unsigned char* data, int size);
  // What CC 120 and CC 123 do: forget every held note and silence the engine.
  void EndAllNotes();
  // What CC 121 and System Reset do: end every note, centre the bend, level back to 1.
  void Reset();

  // What CC 7 sets, for a front end with a finer control of it (the plugin's master
  // level): m, 0..1; a sounding note takes it at once.
  void SetMasterLevel(float level);

  // The one channel heard, 1..16, or kOmni; anything else is taken as kOmni. Held
  // notes end when the channel changes, since their note offs may no longer be heard.
  void SetChannel(int channel);
  // Semitones a full bend moves each way, 0..24 (clamped); a bent note follows at once.
  void SetBendRange(int semitones);

  // A note from another source than MIDI (the computer keyboard), on the same held
  // stack: a note held by both is one held note, and a release from either ends it.
  void PlayKey(int note, int velocity) { NoteOn(note, velocity); }
  void ReleaseKey(int note) { NoteOff(note); }

  // Each control change goes to hook(context, controller, value) first; when it
  // returns true the controller has been taken (learned) and its own meaning is
  // skipped. Set before the thread that delivers MIDI runs; the hook runs on it.
  using ControllerHook = bool (*)(void* context, int controller, int value);
  void SetControllerHook(ControllerHook hook, void* context) {
    m_controllerHook = hook;
    m_controllerContext = context;
  }

  // The sounds Program Change 0, 1, ... selects (the factory bank's values, by program
  // number); an empty entry is a gap, which changes nothing. Set once, before any
  // thread delivers MIDI; the memory must outlive the rules. Empty (the start, and
  // the plugin's choice) ignores Program Change.
  void SetPrograms(std::span<const std::optional<SoundValues>> programs) { m_programs = programs; }

  // The kChanged bits gathered since the last call, cleared; safe from any one thread.
  unsigned TakeChanges();
  // A gap a Program Change asked for, each number once for the rules' life (so that
  // it is logged once): the lowest not taken yet, or -1. Safe from any one thread.
  int TakeMissedProgram();

  float MasterLevel() const { return m_masterLevel; }
  int Bend() const { return m_bend; }
  int HeldCount() const { return m_heldCount; }
  int Channel() const { return m_channel; }
  int BendRange() const { return m_bendRange; }

 private:
  struct HeldNote {
    uint8_t note;
    uint8_t velocity;
  };

  void NoteOn(int note, int velocity);
  void NoteOff(int note);
  void ControlChange(int controller, int value);
  void PitchBend(int value);
  void ProgramChange(int program);
  // Plays the most recent held note: NoteOn, then its bend and its level.
  void SoundTop();
  void ApplyBend();
  void ApplyLevel();
  // A centred bend, or a range of 0: the note's own pitch.
  bool BendAtRest() const { return m_bend == kBendCentre || m_bendRange == 0; }
  // Drops the note from the held stack; its index there, or -1 when it was not held.
  int Forget(int note);
  void Publish(unsigned changes);

  CSynthEngine& m_engine;
  HeldNote m_held[128] = {};  // oldest first; the last one sounds
  int m_heldCount = 0;
  int m_bend = kBendCentre;    // 0..16383
  float m_masterLevel = 1.0f;  // CC 7 / 127
  int m_channel = kOmni;
  int m_bendRange = kDefaultBendRange;
  std::span<const std::optional<SoundValues>> m_programs;
  std::atomic<unsigned> m_changes{0};
  std::atomic<uint64_t> m_missedPrograms[2] = {};  // bit n % 64 of word n / 64
  uint64_t m_takenMissed[2] = {};                  // the taking thread's own
  ControllerHook m_controllerHook = nullptr;
  void* m_controllerContext = nullptr;
};
