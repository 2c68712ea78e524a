#include "tools/render_help.h"

#include <cstdio>

#include "tools/render_options.h"
#include "tools/render_settings.h"

namespace {

constexpr const char* kUsageBeforeDefaultFrames =
    "usage: tinkertone-render [-o FILE] [--format u8|s16|f32] [--start panel|engine]\n"
    "                         [--frames N] [--seed N] [--preset FILE] [--quiet] ITEM...\n"
    "\n"
    "Renders the synthesizer's sound to a WAVE file, faster than real time.\n"
    "\n"
    "Options:\n"
    "  -o FILE          output file (default tinkertone.wav); - writes to standard output\n"
    "  --format F       u8: 8-bit unsigned PCM, the bytes the line-out device plays (default)\n"
    "                   s16: 16-bit signed PCM; f32: 32-bit IEEE float, the engine's own samples\n"
    "  --start S        panel: the engine as the front panel starts it (default)\n"
    "                   engine: the freshly constructed engine\n"
    "  --frames N       frames per block, 1..65536 (default ";
constexpr const char* kUsageAfterDefaultFrames =
    ")\n"
    "  --seed N         seed of the engine's random generator, 0..4294967295, for a\n"
    "                   reproducible noise and sample-and-hold (default: the clock)\n"
    "  --preset FILE    a preset file's sound, applied after --start and before the items\n"
    "  --quiet          no progress bar (it shows on a terminal for more than 10 s of audio)\n"
    "  --help           this text\n"
    "  --version        the program's version\n"
    "\n"
    "Items, taken left to right:\n"
    "  SETTING=VALUE    one engine call, or one note item; it applies from the next block on\n"
    "  --blocks N       render N blocks, 0..1000000\n"
    "  --seconds S      render ceil(S x sample rate / frames) blocks, S a decimal 0 or more\n"
    "  --at F           the settings after it, up to the next rendered block, apply at\n"
    "                   frame F of that block (0..frames-1), which is rendered in pieces\n"
    "                   split there, as the program and the plugin split at a MIDI event\n"
    "  Without --blocks or --seconds, 5 seconds are rendered after all settings.\n"
    "\n"
    "Settings (numbers are limited to -1000000..1000000, decimals rounded to float;\n"
    "within that, out-of-range values reach the engine, which clamps them as noted):\n";

}  // namespace

std::string HelpText() {
  std::string text =
      kUsageBeforeDefaultFrames + std::to_string(RenderOptions{}.frames) + kUsageAfterDefaultFrames;
  char line[256];
  const auto list = [&](bool noteItems) {
    for (const SettingInfo& s : AllSettings()) {
      if ((s.message != nullptr || s.rules != nullptr) != noteItems) continue;
      std::snprintf(line, sizeof line, "  %-17s %s\n  %-17s   %s\n", s.name, ValueHelp(s).c_str(), "",
                    s.engineHelp);
      text += line;
    }
  };
  list(false);
  text +=
      "\n"
      "Note items (MIDI messages on channel 1, through the same note rules as the\n"
      "program's MIDI input and the plugin: one note sounds, the last one held),\n"
      "and what those rules hear (the program takes it from its settings, a render\n"
      "never does):\n";
  list(true);
  text +=
      "\n"
      "The tuning of the poly, mono and legato voices (classic keeps its whole hertz),\n"
      "for the whole render wherever given, over the --preset's; a file that cannot be\n"
      "read is bad input:\n"
      "  tuning.scale=FILE     a scale (.scl); empty: twelve equal steps\n"
      "  tuning.keyboard=FILE  a keyboard map (.kbm); empty: note 60 degree 0, note 69 A4\n"
      "\n"
      "Exit status: 0 done; 1 the output file cannot be created or written;\n"
      "2 bad input (nothing is created or changed).\n";
  return text;
}
