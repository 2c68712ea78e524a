// tinkertone-render: renders the synthesizer's sound to a WAVE file, faster than
// real time. Exit status 0 done, 1 the file cannot be created or written, 2 bad
// input (refused before anything is created). A signal that ends it removes the
// unfinished file first.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/string_ids.h"
#include "diagnostics/string_table.h"
#include "engine/panel_start_state.h"
#include "engine/parameters.h"
#include "engine/synth_engine.h"
#include "output/output_wave_file.h"
#include "presets/preset.h"
#include "presets/preset_bank.h"
#include "presets/tuning_files.h"
#include "text/utf8.h"
#include "tools/progress_bar.h"
#include "tools/render_help.h"
#include "tools/render_loop.h"
#include "tools/render_options.h"
#include "tools/render_plan.h"
#include "tools/signal_cleanup.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitCannotCreate = 1;
constexpr int kExitBadInput = 2;
constexpr double kProgressAboveSeconds = 10.0;

int BadInput(const std::string& error) {
  std::fprintf(stderr, "tinkertone-render: %s\n", error.c_str());
  return kExitBadInput;
}

int CannotCreate(const std::string& path, int error) {
  std::fprintf(stderr, "%s: %s: %s\n", LoadStringById(IDS_CANNOT_CREATE_OUTPUT_FILE), std::strerror(error),
               path.c_str());
  return kExitCannotCreate;
}

int BitsPerSample(OutputFormat format) { return BytesPerFrame(format) / 2 * 8; }

void Warn(const std::string& warning) {
  std::fprintf(stderr, "tinkertone-render: warning: %s\n", warning.c_str());
}

// The factory bank's sounds when a program item needs them; 0 with `error` set when
// an item names a number the bank has no sound for.
int LoadPrograms(const RenderOptions& options, std::vector<std::optional<SoundValues>>& programs,
                 std::string& error) {
  bool wanted = false;
  for (const RenderItem& item : options.items)
    wanted |= item.setting && std::string(item.setting->name) == "program";
  if (!wanted) return 1;
  const std::string dir = PresetBankDirectory();
  const PresetBank bank = LoadPresetBank(dir);
  for (const std::string& problem : bank.problems) Warn(problem);
  programs = ProgramValues(bank);
  for (const RenderItem& item : options.items) {
    if (!item.setting || std::string(item.setting->name) != "program") continue;
    const int program = item.value.first;
    if (program >= static_cast<int>(programs.size()) || !programs[static_cast<size_t>(program)]) {
      error =
          item.text + ": the bank in " + EscapeControls(dir) + " has no preset " + std::to_string(program);
      return 0;
    }
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions options;
  std::string error;
  if (!ParseArguments(argc, argv, options, error)) return BadInput(error);
  if (options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return kExitDone;
  }
  if (options.version) {
    std::printf("tinkertone-render %s\n", TINKERTONE_VERSION);
    return kExitDone;
  }

  CSynthEngine engine;
  // The command offers a reproducible seed; without one the engine keeps its clock seed.
  if (options.hasSeed) engine.SeedRandomForTest(options.seed);
  if (options.start == StartState::Panel) ApplyPanelStart(engine);
  Preset preset;
  if (!options.presetPath.empty()) {
    const PresetRead read = ReadPresetFile(options.presetPath);
    if (!read.ok) return BadInput(read.error);
    for (const std::string& warning : read.warnings) Warn(warning);
    ApplySoundValues(engine, read.preset.values);
    preset = read.preset;
  }
  // A tuning named on the command line stands in for the preset's.
  const bool presetsTuning = !options.scalePath && !options.keyboardPath;
  if (!ApplyTuning(engine, options.scalePath.value_or(preset.scalePath),
                   options.keyboardPath.value_or(preset.keyboardPath), &error)) {
    return BadInput(presetsTuning ? EscapeControls(options.presetPath) + ": its tuning: " + error : error);
  }
  std::vector<std::optional<SoundValues>> programs;
  if (!LoadPrograms(options, programs, error)) return BadInput(error);

  RenderPlan plan;
  if (!BuildPlan(options, engine.GetSampleRate(), plan, error)) return BadInput(error);
  const int64_t totalFrames = plan.totalBlocks * options.frames;

  COutputWaveFile output;
  output.SetChannels(2);
  output.SetBitsPerSample(BitsPerSample(options.format));
  output.SetSampleRate(plan.sampleRate);
  output.Resize(options.frames);
  const bool toStandardOutput = options.outputPath == "-";
  if (toStandardOutput) {
    output.SetStream(stdout, static_cast<uint32_t>(totalFrames));
  } else {
    output.SetPath(options.outputPath, static_cast<uint32_t>(totalFrames));
    output.SetTemporaryFileWatcher(RemoveOnSignal);
  }
  const std::string shownPath = toStandardOutput ? "standard output" : EscapeControls(options.outputPath);
  // Before Open, so a signal can always remove the unfinished file. A broken pipe
  // on standard output ends the program as usual; there is no file to remove then.
  InstallSignalCleanup(!toStandardOutput);
  if (!output.Open()) return CannotCreate(shownPath, output.GetError());

  const double secondsPerBlock = static_cast<double>(options.frames) / plan.sampleRate;
  const bool showProgress = !options.quiet && isatty(STDERR_FILENO) &&
                            static_cast<double>(totalFrames) / plan.sampleRate > kProgressAboveSeconds;
  ProgressBar bar(stderr, plan.totalBlocks, secondsPerBlock);

  if (!RunRenderPlan(engine, plan, options.frames, output, showProgress ? &bar : nullptr, programs)) {
    output.Close();  // removes the unfinished file
    return CannotCreate(shownPath, output.GetError());
  }
  {
    EndingSignalsHeld held;
    output.Close();
  }
  if (output.GetError() != 0) return CannotCreate(shownPath, output.GetError());
  return kExitDone;
}
