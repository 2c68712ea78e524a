#pragma once
// Which of the engine's panel-visible values a front end other than the panel
// (the note rules) has written: the panel moves just those controls to follow.
#include "engine/parameters.h"

enum EngineChange : unsigned {
  kEngineChangedPitch = 1,     // frequency: the pitch slider and its readout
  kEngineChangedVolume = 2,    // volume: the output volume slider
  kEngineChangedLfoDepth = 4,  // lfoDepth: the LFO depth slider
  kEngineChangedSound = 8,     // the 17 sound parameters (a Program Change): every control that shows one
};

// The engine's sound values read together with the Program Changes applied so far:
// how many, and the last one's program (-1 before the first). A panel that names
// the sound a Program Change chose knows from `count` whether one came since it
// last looked, and that `values` are those it left.
struct ProgramSound {
  unsigned count = 0;
  int program = -1;
  SoundValues values{};
};
