#pragma once
// The application object: names the application and its settings, records where
// the executable lives, and runs the front panel as the program's one modal run.
#include "app/audio_options.h"
#include "app/command_line.h"
#include "app/keyboard_notes.h"
#include "midi/note_rules.h"
#include "panel/midi_learn.h"
#include "platform/ui/win_app.h"

class CQuilletApp : public CWinApp {
 public:
  // Always FALSE: the panel's modal run is the whole program, no message loop follows.
  BOOL InitInstance() override;

  // What every start does before its front end, panel or headless: names the
  // application and its settings, records the executable's directory, writes the
  // debug log's separator, gives the note rules the MIDI options and opens the JACK
  // client (CloseJackOrEnd closes it). Returns the audio options.
  AudioOptions StartUp();

  DECLARE_MESSAGE_MAP()
};

extern CQuilletApp g_app;

// Closes the JACK client at the program's end. When the server does not let it
// close within a second (it is stopped or hung), a thread is left inside the JACK
// library, whose exit-time destructors could then deadlock: the process ends at
// once with `status` (_exit), the standard streams flushed. The settings and the
// debug log are written through at each call, so nothing else is pending.
void CloseJackOrEnd(int status);

// Names each factory bank gap a MIDI Program Change asked for, once, on standard
// error: the note rules only note it, on JACK's thread. The thread that follows the
// rules calls it (the panel's follow timer, the headless wait).
void LogMissedPrograms();

// The command line as main read it.
extern CommandLine g_commandLine;
// The note rules that MIDI input plays the program's engine through.
extern NoteRules g_noteRules;
// The panel's controls that MIDI controllers were assigned to.
extern MidiLearn g_midiLearn;
// The computer keyboard's way into the note rules.
extern KeyboardNotes g_keyboardNotes;
