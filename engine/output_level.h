#pragma once
// What the panel's Output Volume slider moves: classic's volume, or in the other
// voice modes the voice pool's master, which no note or controller touches.
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"

inline bool PlaysClassic(const CSynthEngine& engine) {
  return VoiceModeOf(engine.GetVoiceMode()) == kVoiceClassic;
}

inline float OutputLevel(const CSynthEngine& engine) {
  return PlaysClassic(engine) ? engine.GetVolume() : engine.GetMaster();
}

inline void SetOutputLevel(CSynthEngine& engine, float level) {
  if (PlaysClassic(engine))
    engine.SetVolume(level);
  else
    engine.SetMaster(level);
}
