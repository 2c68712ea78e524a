#pragma once
// What MIDI input hears while the program runs: the options read at start, then each
// choice of the panel's MIDI menu, which the note rules take on their own thread
// (through the keyboard's queue), the settings file keeps for the next start, and
// the status line tells. A choice replaces a value the command line or the
// environment gave: from then on it is the settings file's.
#include "app/keyboard_notes.h"
#include "app/midi_options.h"
#include "panel/quillet_dlg.h"

class MidiInUse {
 public:
  explicit MidiInUse(KeyboardNotes& keys) : m_keys(keys) {}

  // At start, once the rules have the options: where they came from, and the
  // settings file the choices go to (none when the names are null).
  void Begin(const MidiOptions& options, const MidiOptionOrigins& origins, const char* organisation,
             const char* application);

  const MidiOptions& Options() const { return m_options; }
  const MidiOptionOrigins& Origins() const { return m_origins; }

  // From the user-interface thread.
  void SetChannel(int channel);
  void SetBendRange(int semitones);
  void Panic() { m_keys.Panic(); }

 private:
  void Keep(const char* key, const std::string& value);

  KeyboardNotes& m_keys;
  MidiOptions m_options;
  MidiOptionOrigins m_origins;
  const char* m_organisation = nullptr;
  const char* m_application = nullptr;
};

// The panel's MIDI menu on midi, which must outlive the panel.
CQuilletDlg::MidiMenu PanelMidiMenu(MidiInUse& midi);
