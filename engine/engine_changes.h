#pragma once
// Which of the engine's panel-visible values a front end other than the panel
// (the note rules) has written: the panel moves just those controls to follow.

enum EngineChange : unsigned {
  kEngineChangedPitch = 1,     // frequency: the pitch slider and its readout
  kEngineChangedVolume = 2,    // volume: the output volume slider
  kEngineChangedLfoDepth = 4,  // lfoDepth: the LFO depth slider
  kEngineChangedSound = 8,     // the 17 sound parameters (a Program Change): every control that shows one
};
