#include "tools/render_options.h"

#include "text/utf8.h"
#include "tools/number_parsing.h"

namespace {

// `what` is the argument as given: shown escaped.
int Fail(std::string& error, const std::string& what, const std::string& problem) {
  error = EscapeControls(what) + ": " + problem;
  return 0;
}

const char* IntegerProblem(NumberStatus status) {
  return status == NumberStatus::OutOfRange ? "out of range" : "malformed value";
}

int ParseSettingItem(const std::string& arg, RenderItem& item, std::string& error) {
  const size_t equals = arg.find('=');
  const std::string name = arg.substr(0, equals);
  item.kind = RenderItem::Kind::Setting;
  item.text = EscapeControls(arg);
  item.setting = FindSetting(name);
  if (!item.setting) {
    return Fail(error, arg, "unknown setting; see --help for the settings and their values");
  }
  std::string problem;
  if (!ParseSettingValue(*item.setting, arg.substr(equals + 1), item.value, problem)) {
    return Fail(error, arg, problem);
  }
  return 1;
}

}  // namespace

int ParseArguments(int argc, const char* const* argv, RenderOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return 1;
    }
    if (arg == "--version") {
      options.version = true;
      return 1;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quiet") {
      options.quiet = true;
      continue;
    }
    const bool takesValue = arg == "-o" || arg == "--format" || arg == "--start" || arg == "--frames" ||
                            arg == "--seed" || arg == "--preset" || arg == "--blocks" || arg == "--seconds" ||
                            arg == "--at";
    if (takesValue) {
      if (i + 1 >= argc) return Fail(error, arg, "missing its value; see --help");
      const std::string value = argv[++i];
      const std::string what = arg + " " + value;
      const std::string shown = EscapeControls(what);
      if (arg == "-o") {
        if (value.empty()) return Fail(error, "-o", "expected a file name, or - for standard output");
        options.outputPath = value;
      } else if (arg == "--format") {
        if (value == "u8")
          options.format = OutputFormat::U8;
        else if (value == "s16")
          options.format = OutputFormat::S16;
        else if (value == "f32")
          options.format = OutputFormat::F32;
        else
          return Fail(error, what, "expected u8, s16 or f32");
      } else if (arg == "--preset") {
        if (value.empty()) return Fail(error, "--preset", "expected a preset file");
        if (!options.presetPath.empty()) return Fail(error, what, "a second --preset; give one");
        options.presetPath = value;
      } else if (arg == "--start") {
        if (value == "panel")
          options.start = StartState::Panel;
        else if (value == "engine")
          options.start = StartState::Engine;
        else
          return Fail(error, what, "expected panel or engine");
      } else if (arg == "--frames") {
        int64_t n = 0;
        const NumberStatus s = ParseInteger(value, 1, kMaxFramesPerBlock, n);
        if (s != NumberStatus::Ok)
          return Fail(error, what, std::string(IntegerProblem(s)) + "; expected an integer from 1 to 65536");
        options.frames = static_cast<int>(n);
      } else if (arg == "--seed") {
        int64_t n = 0;
        const NumberStatus s = ParseInteger(value, 0, UINT32_MAX, n);
        if (s != NumberStatus::Ok)
          return Fail(error, what,
                      std::string(IntegerProblem(s)) + "; expected an integer from 0 to 4294967295");
        options.hasSeed = true;
        options.seed = static_cast<uint32_t>(n);
      } else if (arg == "--blocks") {
        RenderItem item;
        item.kind = RenderItem::Kind::Blocks;
        item.text = shown;
        const NumberStatus s = ParseInteger(value, 0, kIntegerLimit, item.blocks);
        if (s != NumberStatus::Ok)
          return Fail(error, what,
                      std::string(IntegerProblem(s)) + "; expected an integer from 0 to 1000000");
        options.items.push_back(item);
      } else if (arg == "--at") {
        RenderItem item;
        item.kind = RenderItem::Kind::At;
        item.text = shown;
        const NumberStatus s = ParseInteger(value, 0, kMaxFramesPerBlock - 1, item.frame);
        if (s != NumberStatus::Ok)
          return Fail(
              error, what,
              std::string(IntegerProblem(s)) + "; expected a frame of the block, an integer from 0 to 65535");
        options.items.push_back(item);
      } else {
        RenderItem item;
        item.kind = RenderItem::Kind::Seconds;
        item.text = shown;
        const NumberStatus s = ParseNonNegativeDecimal(value, item.seconds);
        if (s != NumberStatus::Ok) {
          const char* problem = s == NumberStatus::NotFinite ? "not a finite number" : IntegerProblem(s);
          return Fail(error, what,
                      std::string(problem) + "; expected a decimal number of seconds, 0 or more");
        }
        options.items.push_back(item);
      }
      continue;
    }
    if (arg.starts_with("tuning.scale=")) {
      options.scalePath = arg.substr(arg.find('=') + 1);
      continue;
    }
    if (arg.starts_with("tuning.keyboard=")) {
      options.keyboardPath = arg.substr(arg.find('=') + 1);
      continue;
    }
    if (arg.find('=') != std::string::npos && arg[0] != '-') {
      RenderItem item;
      if (!ParseSettingItem(arg, item, error)) return 0;
      options.items.push_back(item);
      continue;
    }
    return Fail(error, arg,
                "unknown option or item; expected SETTING=VALUE, --blocks N, --seconds S, --at F or an "
                "option (see --help)");
  }
  return 1;
}
