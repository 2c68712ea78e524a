#pragma once
// The command line of tinkertone-render: its options and its ITEMs, in order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/line_out_format.h"
#include "tools/render_settings.h"

enum class OutputFormat { U8, S16, F32 };
enum class StartState { Panel, Engine };

inline constexpr int kMaxFramesPerBlock = 65536;

struct RenderItem {
  // At: the settings after it, up to the next rendered block, land at `frame` of that block.
  enum class Kind { Setting, Blocks, Seconds, At };
  Kind kind = Kind::Setting;
  std::string text;  // as given, its control characters escaped, to name it in messages
  const SettingInfo* setting = nullptr;
  SettingValue value;
  int64_t blocks = 0;
  double seconds = 0.0;
  int64_t frame = 0;
};

struct RenderOptions {
  std::string outputPath = "tinkertone.wav";  // "-" is standard output
  OutputFormat format = OutputFormat::U8;
  StartState start = StartState::Panel;
  int frames = kLineOutBlockLength;
  bool hasSeed = false;
  uint32_t seed = 0;
  std::string presetPath;  // empty: none
  // tuning.scale= and tuning.keyboard=, over the preset's; an empty one is absent.
  std::optional<std::string> scalePath;
  std::optional<std::string> keyboardPath;
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::vector<RenderItem> items;
};

// 1 success; 0 with `error` set to one line naming the argument and what is accepted.
int ParseArguments(int argc, const char* const* argv, RenderOptions& options, std::string& error);
