#pragma once
// Which of the engine's panel-visible values a front end other than the panel
// (the note rules) has written: the panel moves just those controls to follow.
// The bits name values, not controls: one bit stands for the whole sound, so the
// word does not grow with the table of sound parameters.

enum EngineChange : unsigned {
  kEngineChangedPitch = 1,     // frequency: the pitch slider and its readout
  kEngineChangedVolume = 2,    // volume: the output volume slider
  kEngineChangedLfoDepth = 4,  // lfoDepth: the LFO depth slider
  kEngineChangedSound = 8,     // every sound parameter (a Program Change), however many rows the table has
};
