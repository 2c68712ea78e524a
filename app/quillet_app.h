#pragma once
// The application object: names the application and its settings, records where
// the executable lives, and runs the front panel as the program's one modal run.
#include "app/audio_options.h"
#include "midi/note_rules.h"
#include "platform/ui/win_app.h"

class CQuilletApp : public CWinApp {
 public:
  // Always FALSE: the panel's modal run is the whole program, no message loop follows.
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

extern CQuilletApp g_app;

// The audio options given on the command line.
extern CAudioCommandLine g_commandLineAudio;
// The note rules that MIDI input plays the program's engine through.
extern CNoteRules g_noteRules;
