#pragma once
// One instance of the instrument: its own engine and note rules, the host's
// buffers, and the control values last given to the engine. Run renders the
// host's block in pieces split at each MIDI event's frame, so a note starts on
// its frame; it takes no lock, allocates nothing and makes no system call.
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "plugin/control_ports.h"

class TinkertonePlugin {
 public:
  static constexpr int kControlCount = kControlPortCount;

  // Starts from the panel's starting state without its start-up note, at the host's rate.
  TinkertonePlugin(int sampleRate, LV2_URID midiEvent);
  TinkertonePlugin(const TinkertonePlugin&) = delete;
  TinkertonePlugin& operator=(const TinkertonePlugin&) = delete;

  void Connect(uint32_t port, void* data);
  void Activate();
  void Run(uint32_t frames);

  CSynthEngine& Engine() { return m_engine; }

 private:
  void ApplyChangedControls();

  CSynthEngine m_engine;
  NoteRules m_rules{m_engine};
  LV2_URID m_midiEvent;
  const LV2_Atom_Sequence* m_midiIn = nullptr;
  float* m_out1 = nullptr;
  float* m_out2 = nullptr;
  const float* m_controls[kControlCount] = {};
  float m_applied[kControlCount] = {};
  // What each port held at the last run: most runs change no port, and a port that
  // reads as it did needs no clamping. NaN at first, which equals nothing.
  float m_seen[kControlCount];
};
