#pragma once
// The offline counterpart of the render thread: per block, render into two float
// buffers, then write them to the output; settings and note items land between
// blocks, the note items through one set of note rules for the whole render.
#include <optional>
#include <span>

#include "engine/parameters.h"
#include "tools/render_plan.h"

class CSynthEngine;
class COutputSource;
class ProgressBar;

// 1 when every block was written; 0 when a Write failed. `progress` may be null;
// `programs` are what a program item selects (the factory bank's sounds).
int RunRenderPlan(CSynthEngine& engine, const RenderPlan& plan, int frames, COutputSource& output,
                  ProgressBar* progress, std::span<const std::optional<SoundValues>> programs = {});
