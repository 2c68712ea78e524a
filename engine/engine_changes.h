#pragma once
// Which of the engine's panel-visible values a front end other than the panel
// (the note rules) has written: the panel moves just those controls to follow.
// The bits name values, not controls: one bit stands for the whole sound, so the
// word does not grow with the table of sound parameters.
#include "engine/parameters.h"

enum EngineChange : unsigned {
  kEngineChangedPitch = 1,     // frequency: the pitch slider and its readout
  kEngineChangedVolume = 2,    // volume: the output volume slider
  kEngineChangedLfoDepth = 4,  // lfoDepth: the LFO depth slider
  kEngineChangedSound = 8,     // every sound parameter (a Program Change), however many rows the table has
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
