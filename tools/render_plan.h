#pragma once
// The ITEMs turned into what the rendering loop does: engine calls and block
// counts in order, with the total length known before anything is written, so
// that bad input is refused before a file exists and a stream's header can
// declare its length.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/render_options.h"

struct RenderStep {
  const SettingInfo* setting = nullptr;  // null: render `blocks` blocks
  SettingValue value;
  int64_t blocks = 0;
  int frame = 0;  // a setting's frame in the next block; 0 applies it before the block
};

struct RenderPlan {
  std::vector<RenderStep> steps;
  int64_t totalBlocks = 0;
  int sampleRate = 0;  // the one rate of every rendered block, the header's rate
};

int BytesPerFrame(OutputFormat format);

// `startRate` is the engine's sample rate before the first item. 1 success; 0 with
// `error` set to one line naming the item.
int BuildPlan(const RenderOptions& options, int startRate, RenderPlan& plan, std::string& error);
