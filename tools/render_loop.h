#pragma once
// The offline counterpart of the render thread: per block, render into two float
// buffers, then write them to the output; settings and note items land between
// blocks, the note items through one set of note rules for the whole render.
#include "tools/render_plan.h"

class CSynthEngine;
class COutputSource;
class CProgressBar;

// 1 when every block was written; 0 when a Write failed. `progress` may be null.
int RunRenderPlan(CSynthEngine& engine, const RenderPlan& plan, int frames, COutputSource& output,
                  CProgressBar* progress);
