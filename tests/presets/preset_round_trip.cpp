#include "tests/presets/preset_round_trip.h"

#include <filesystem>

#include "tests/support/scratch_files.h"
#include "text/utf8.h"

namespace {

bool IsCleanName(const std::string& name) {
  for (size_t at = 0; at < name.size();) {
    char32_t cp = 0;
    const size_t length = Utf8SequenceAt(name, at, &cp);
    if (length == 0 || IsControlCharacter(cp)) return false;
    at += length;
  }
  return name.size() <= kMaxPresetNameBytes;
}

// The name line's value as written.
std::string WrittenName(const std::string& bytes) {
  const std::string prefix = std::string(kPresetFormatLine) + "\nname = ";
  if (bytes.rfind(prefix, 0) != 0) return "?";
  return bytes.substr(prefix.size(), bytes.find('\n', prefix.size()) - prefix.size());
}

// The file a tuning path names, wherever it was read or written from.
std::string Where(const std::string& path) {
  if (path.empty()) return path;
  return std::filesystem::absolute(path).lexically_normal().string();
}

bool SameTuningFiles(const Preset& a, const Preset& b) {
  return Where(a.scalePath) == Where(b.scalePath) && Where(a.keyboardPath) == Where(b.keyboardPath);
}

}  // namespace

std::string WriteThenReadProblem(const std::string& path, const Preset& preset) {
  std::string error;
  if (WritePresetFile(path, preset, &error) != 1) return "the write failed: " + error;
  const std::string written = ReadFileBytes(path);
  const PresetRead read = ReadPresetFile(path);
  if (!read.ok) return "the file written is refused: " + read.error;
  if (read.preset.values != preset.values) return "the values read differ from those written";
  if (!SameTuningFiles(read.preset, preset))
    return "the tuning files read, \"" + read.preset.scalePath + "\" and \"" + read.preset.keyboardPath +
           "\", are not those written";
  if (!IsCleanName(read.preset.name)) return "the name read is not clean UTF-8: " + read.preset.name;
  const std::string line = WrittenName(written);
  if (read.preset.name != (line.empty() ? PresetNameOfFile(path) : line))
    return "the name read, \"" + read.preset.name + "\", is not the one written, \"" + line + "\"";
  // Saved again, as the panel saves what it opened: the same preset once more.
  if (WritePresetFile(path, read.preset, &error) != 1) return "writing what was read failed: " + error;
  const PresetRead again = ReadPresetFile(path);
  if (!again.ok) return "the file written from what was read is refused: " + again.error;
  if (again.preset.values != read.preset.values || again.preset.name != read.preset.name ||
      !SameTuningFiles(again.preset, read.preset))
    return "the preset read from what was read and written again differs";
  return "";
}
