#pragma once
// What the command's output must equal: the same engine calls made directly,
// each block rendered with Render and converted by COutputSource itself.
#include <cstdint>
#include <string>

#include "engine/synth_engine.h"

class ReferenceRender {
 public:
  ReferenceRender(int frames, uint32_t seed, bool panelStart);
  CSynthEngine& Engine() { return m_engine; }
  void Blocks(int count);

  // The data chunk each format must hold.
  std::string f32;
  std::string u8;
  std::string s16;

 private:
  CSynthEngine m_engine;
  int m_frames;
};
