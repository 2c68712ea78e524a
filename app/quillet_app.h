#pragma once
// The application object: names the application and its settings, records where
// the executable lives, and runs the front panel as the program's one modal run.
#include "app/keyboard_notes.h"
#include "midi/note_rules.h"
#include "panel/midi_learn.h"
#include "platform/ui/win_app.h"

class CQuilletApp : public CWinApp {
 public:
  // Always FALSE: the panel's modal run is the whole program, no message loop follows.
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

extern CQuilletApp g_app;

// The block length given on the command line; 0 when none was.
extern int g_commandLineBlockFrames;
// The note rules that MIDI input plays the program's engine through.
extern CNoteRules g_noteRules;
// The panel's controls that MIDI controllers were assigned to.
extern CMidiLearn g_midiLearn;
// The computer keyboard's way into the note rules.
extern CKeyboardNotes g_keyboardNotes;
