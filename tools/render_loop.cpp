#include "tools/render_loop.h"

#include <vector>

#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "midi/render_at_events.h"
#include "output/output_source.h"
#include "tools/progress_bar.h"

int RunRenderPlan(CSynthEngine& engine, const RenderPlan& plan, int frames, COutputSource& output,
                  ProgressBar* progress, std::span<const std::optional<SoundValues>> programs) {
  std::vector<float> channel1(static_cast<size_t>(frames));
  std::vector<float> channel2(static_cast<size_t>(frames));
  NoteRules rules(engine);
  rules.SetPrograms(programs);
  const auto apply = [&](const RenderStep& step) {
    if (step.setting->rules) {
      step.setting->rules(rules, step.value);
    } else if (step.setting->message) {
      unsigned char bytes[kMaxMidiMessage];
      rules.OnMessage(bytes, step.setting->message(step.value, bytes));
    } else {
      ApplySetting(*step.setting, engine, step.value);
    }
  };
  // Settings that land inside the next block, in order.
  std::vector<const RenderStep*> inBlock;
  struct Timed {
    uint32_t frame;
    const RenderStep* step;
  };
  int64_t blocksDone = 0;
  for (const RenderStep& step : plan.steps) {
    if (step.setting && step.frame == 0) {
      apply(step);
      continue;
    }
    if (step.setting) {
      inBlock.push_back(&step);
      continue;
    }
    for (int64_t b = 0; b < step.blocks; ++b) {
      size_t next = 0;
      RenderAtEvents<Timed>(
          engine, channel1.data(), channel2.data(), static_cast<uint32_t>(frames),
          [&](Timed* timed) {
            if (next == inBlock.size()) return false;
            *timed = {static_cast<uint32_t>(inBlock[next]->frame), inBlock[next]};
            ++next;
            return true;
          },
          [&](const Timed& timed) { apply(*timed.step); });
      inBlock.clear();
      if (!output.Write(channel1.data(), channel2.data(), frames)) return 0;
      ++blocksDone;
      if (progress) progress->Update(blocksDone);
    }
  }
  if (progress) progress->Finish();
  return 1;
}
