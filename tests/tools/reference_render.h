#pragma once
// What the command's output must equal: the same engine calls made directly,
// each block rendered with Render and converted by COutputSource itself.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/synth_engine.h"

class ReferenceRender {
 public:
  ReferenceRender(int frames, uint32_t seed, bool panelStart);
  CSynthEngine& Engine() { return m_engine; }
  void Blocks(int count);
  // One block rendered in two pieces, [0, at) and [at, frames), with `between` in between.
  void SplitBlock(int at, const std::function<void()>& between);

  // The data chunk each format must hold.
  std::string f32;
  std::string u8;
  std::string s16;

 private:
  void Append(const float* ch1, const float* ch2);

  CSynthEngine m_engine;
  int m_frames;
};
