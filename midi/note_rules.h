#pragma once
// The note rules: one complete MIDI message at a time becomes calls of a note sink
// (the voices) and of the engine's settings. Every channel counts, or only the one
// chosen. The rules keep one set of held keys for MIDI and the computer keyboard;
// pitch bend covers +-2 semitones or the range chosen, CC 7 scales the velocity's
// volume, CC 64 is the pedal, CC 1 sets the LFO depth, CC 123 releases every key,
// CC 120 silences, and CC 121 or System Reset also centre the bend and the level.
// Program Change N applies program N of the table set, if it has one. Whatever
// is malformed or unknown is ignored. Without a sink of its own the rules play both
// kinds of voice: the classic voice (engine/classic_note_sink.h) and the engine's
// voice pool, which plays in the other voice modes.
//
// The rules are meant for one thread at a time (the one that delivers MIDI): they
// never block, allocate or do I/O, so a real-time thread may call them. The
// engine's fields are relaxed atomics; what changed is published for the panel
// through one atomic word, which another thread may take.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/classic_note_sink.h"
#include "engine/engine_changes.h"
#include "engine/note_sink.h"
#include "engine/parameters.h"
#include "engine/split_note_sink.h"
#include "engine/synth_engine.h"
#include "midi/sounding_keys.h"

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
  static constexpr int kMaxBendRange = 48;

  // How the voice pool hears the rules: at once, where the rules run on the thread
  // that renders the engine (the plugin, the renderer), or through the engine's
  // queue, where some renderer runs on another thread (the program).
  enum class PoolCalls { kDirect, kQueued };

  // Notes for the engine's classic voice and its voice pool.
  explicit NoteRules(CSynthEngine& engine, PoolCalls pool = PoolCalls::kDirect);
  // Notes for the sink, which must outlive the rules and takes the bend of the whole
  // range; settings for the engine.
  NoteRules(CSynthEngine& engine, NoteSink& sink);
  NoteRules(const NoteRules&) = delete;
  NoteRules& operator=(const NoteRules&) = delete;

  // One message, status byte first, as JACK and LV2 deliver them.
  void OnMessage(const unsigned char* data, int size);
  // What CC 123 does: forget every held key and release its note.
  void EndAllNotes();
  // What CC 121 and System Reset do: forget every held key, silence, centre the bend,
  // level back to 1, pedal up.
  void Reset();
  // For stuck notes, on whatever channel they came: the pedal up, every held key
  // forgotten and its note ended, and silence at once. Bend and level stay.
  void Panic();

  // What CC 7 sets, for a front end with a finer control of it (the plugin's master
  // level): m, 0..1; a sounding note takes it at once.
  void SetMasterLevel(float level);

  // The one channel heard, 1..16, or kOmni; anything else is taken as kOmni. Held
  // notes end when the channel changes, since their note offs may no longer be heard.
  void SetChannel(int channel);
  // Semitones a full bend moves each way, 0..kMaxBendRange (clamped); a bent note
  // follows at once. The classic voice bends by at most ClassicNoteSink::kMaxBendRange.
  void SetBendRange(int semitones);

  // A note from another source than MIDI (the computer keyboard), on the same held
  // keys: a note held by both is one held note, and a release from either ends it.
  // A note outside 0..127 or a velocity outside 1..127 is ignored.
  void PlayKey(int note, int velocity) {
    if (IsNote(note) && velocity >= 1 && velocity <= 127) NoteOn(note, velocity);
  }
  void ReleaseKey(int note) {
    if (IsNote(note)) NoteOff(note);
  }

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
  // From any one other thread: the engine's sound values with the Program Changes
  // applied before them. False while one is being applied (ask again later).
  bool ReadProgramSound(ProgramSound* sound) const;
  // A gap a Program Change asked for, each number once for the rules' life (so that
  // it is logged once): the lowest not taken yet, or -1. Safe from any one thread.
  int TakeMissedProgram();

  // From any thread: the keys held, and those released while the pedal is down until
  // it comes up (or every sound ends), as the rules' thread last stored them.
  KeySet Sounding() const { return m_sounding.Read(); }

  float MasterLevel() const { return m_masterLevel; }
  int Bend() const { return m_bend; }
  int HeldCount() const { return m_heldCount; }
  bool PedalIsDown() const { return m_pedalDown; }
  int Channel() const { return m_channel; }
  int BendRange() const { return m_bendRange; }

 private:
  static bool IsNote(int note) { return note >= 0 && note <= 127; }
  void NoteOn(int note, int velocity);
  void NoteOff(int note);
  void EndAllSound();
  void ForgetHeldKeys();
  void ForgetSustainedKeys();
  void ShowKey(int note) { m_sounding.Set(note, m_heldVelocity[note] != 0 || m_sustained.Has(note)); }
  void ControlChange(int controller, int value);
  void Pedal(bool down);
  void PitchBend(int value);
  void ProgramChange(int program);
  double BendSemitones(int range) const;
  unsigned SendBend();
  void Publish(unsigned changes);

  CSynthEngine& m_engine;
  ClassicNoteSink m_classic{m_engine};
  SplitNoteSink m_voices;  // both kinds of voice, unless the rules were given a sink
  NoteSink& m_sink;
  uint8_t m_heldVelocity[128] = {};  // 0: not held
  int m_heldCount = 0;
  KeySet m_sustained;  // released while the pedal was down
  SoundingKeys m_sounding;
  bool m_pedalDown = false;
  int m_bend = kBendCentre;    // 0..16383
  float m_masterLevel = 1.0f;  // CC 7 / 127
  int m_channel = kOmni;
  int m_bendRange = kDefaultBendRange;
  std::span<const std::optional<SoundValues>> m_programs;
  std::atomic<unsigned> m_changes{0};
  // Odd while a Program Change writes the engine; two more for each one applied.
  mutable std::atomic<unsigned> m_programSequence{0};  // the reader adds 0 (see ReadProgramSound)
  std::atomic<int> m_lastProgram{-1};
  std::atomic<uint64_t> m_missedPrograms[2] = {};  // bit n % 64 of word n / 64
  uint64_t m_takenMissed[2] = {};                  // the taking thread's own
  ControllerHook m_controllerHook = nullptr;
  void* m_controllerContext = nullptr;
};
