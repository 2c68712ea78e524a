#include "tools/render_loop.h"

#include <vector>

#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "output/output_source.h"
#include "tools/progress_bar.h"

int RunRenderPlan(CSynthEngine& engine, const RenderPlan& plan, int frames, COutputSource& output,
                  CProgressBar* progress, std::span<const SoundValues> programs) {
  std::vector<float> channel1(static_cast<size_t>(frames));
  std::vector<float> channel2(static_cast<size_t>(frames));
  CNoteRules rules(engine);
  rules.SetPrograms(programs);
  int64_t blocksDone = 0;
  for (const RenderStep& step : plan.steps) {
    if (step.setting && step.setting->rules) {
      step.setting->rules(rules, step.value);
      continue;
    }
    if (step.setting && step.setting->message) {
      unsigned char bytes[kMaxMidiMessage];
      rules.OnMessage(bytes, step.setting->message(step.value, bytes));
      continue;
    }
    if (step.setting) {
      ApplySetting(*step.setting, engine, step.value);
      continue;
    }
    for (int64_t b = 0; b < step.blocks; ++b) {
      engine.Render(channel1.data(), channel2.data(), frames);
      if (!output.Write(channel1.data(), channel2.data(), frames)) return 0;
      ++blocksDone;
      if (progress) progress->Update(blocksDone);
    }
  }
  if (progress) progress->Finish();
  return 1;
}
