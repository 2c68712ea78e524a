#include "presets/preset.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"
#include "output/file_target.h"
#include "presets/small_file.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Well-formed UTF-8 without control characters other than a tab.
bool IsCleanUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t length = Utf8SequenceAt(s, i, &cp);
    if (length == 0 || (cp < 0x20 && cp != '\t') || cp == 0x7F) return false;
    i += length;
  }
  return true;
}

// Whether a decimal that from_chars found outside a float's range is too small
// for one rather than too large: whether its first digit other than 0 stands
// below the units. `text` is already known to be a decimal in from_chars' form.
bool UnderflowsFloat(std::string_view text) {
  const size_t e = text.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (r.ec != std::errc()) return digits.starts_with('-');
  }
  const std::string_view mantissa = text.substr(0, e);
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return true;
  const long long power =
      first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
  return exponent + power < 0;
}

std::string Number(float v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string RangeText(const SoundParameter& p) { return Number(p.minimum) + ".." + Number(p.maximum); }

std::string WordsText(const SoundParameter& p) {
  std::string words;
  for (size_t i = 0; i < p.words.size(); ++i) {
    words += i == 0 ? "" : i + 1 == p.words.size() ? " or " : ", ";
    words += p.words[i].name;
  }
  return words;
}

// The value's text in the writer's form; false when the value has no such form
// (outside its range, or a code without a word).
bool FormatValue(const SoundParameter& p, float v, std::string& text) {
  if (!(v >= p.minimum && v <= p.maximum)) return false;
  switch (p.kind) {
    case ParameterKind::kCode:
      for (const NamedCode& word : p.words) {
        if (static_cast<float>(word.code) == v) {
          text = word.name;
          return true;
        }
      }
      return false;
    case ParameterKind::kInteger:
      if (v != std::trunc(v)) return false;
      text = std::to_string(static_cast<int>(v));
      return true;
    case ParameterKind::kDecimal:
      text = Number(v);
      return true;
  }
  return false;
}

// Reads a value in the row's form: 1 with `v` set, or 0 with `problem` set.
int ParseValue(const SoundParameter& p, std::string_view text, float& v, std::string& problem) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  switch (p.kind) {
    case ParameterKind::kCode:
      for (const NamedCode& word : p.words) {
        if (text == word.name) {
          v = static_cast<float>(word.code);
          return 1;
        }
      }
      problem = quoted + " is not one of " + WordsText(p);
      return 0;
    case ParameterKind::kInteger: {
      int n = 0;
      const auto r = std::from_chars(begin, end, n);
      if (text.empty() || r.ec == std::errc::invalid_argument || r.ptr != end) {
        problem = quoted + " is not a whole number";
        return 0;
      }
      if (r.ec != std::errc() || n < p.minimum || n > p.maximum) {
        problem = quoted + " is outside " + RangeText(p);
        return 0;
      }
      v = static_cast<float>(n);
      return 1;
    }
    case ParameterKind::kDecimal: {
      float x = 0;
      const auto r = std::from_chars(begin, end, x, std::chars_format::general);
      if (text.empty() || r.ec == std::errc::invalid_argument || r.ptr != end ||
          (r.ec == std::errc() && !std::isfinite(x))) {
        problem = quoted + " is not a decimal number";
        return 0;
      }
      // Too small for a float is 0, as it would be after rounding.
      if (r.ec == std::errc::result_out_of_range && UnderflowsFloat(text))
        x = 0;
      else if (r.ec != std::errc())
        x = std::numeric_limits<float>::infinity();
      if (!(x >= p.minimum && x <= p.maximum)) {
        problem = quoted + " is outside " + RangeText(p);
        return 0;
      }
      v = x;
      return 1;
    }
  }
  return 0;
}

// Bytes that are not UTF-8 become U+FFFD, tabs spaces; other control characters
// go, and so do the outer blanks; cut to kMaxPresetNameBytes at a character.
std::string CleanName(std::string_view name) {
  std::string clean;
  for (size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    const size_t length = Utf8SequenceAt(name, i, &cp);
    if (length == 0) {
      clean += "\xEF\xBF\xBD";
    } else if (cp == '\t') {
      clean += ' ';
    } else if (!IsControlCharacter(cp)) {
      clean += name.substr(i, length);
    }
    i += length != 0 ? length : 1;
  }
  std::string kept(Trim(clean));
  if (kept.size() > kMaxPresetNameBytes) {
    size_t cut = kMaxPresetNameBytes;
    while ((static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    kept = std::string(Trim(std::string_view(kept).substr(0, cut)));
  }
  return kept;
}

// `where` is a file name, or one with its line: shown escaped.
PresetRead Refuse(const std::string& where, const std::string& reason) {
  PresetRead read;
  read.error = EscapeControls(where) + ": " + reason;
  return read;
}

// A tuning path as the preset at `presetPath` names it, made one from where the preset is.
std::string ResolvedTuningPath(const std::string& presetPath, std::string_view value) {
  if (value.empty() || value.front() == '/') return std::string(value);
  const size_t slash = presetPath.rfind('/');
  return (slash == std::string::npos ? std::string() : presetPath.substr(0, slash + 1)) + std::string(value);
}

// Relative to the preset's folder when the file lies under it, absolute otherwise.
std::string WrittenTuningPath(const std::string& presetPath, const std::string& file) {
  if (file.empty()) return file;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder = fs::absolute(presetPath, error).lexically_normal().parent_path();
  const fs::path target = fs::absolute(file, error).lexically_normal();
  const fs::path relative = target.lexically_relative(folder);
  if (!relative.empty() && *relative.begin() != "..") return relative.string();
  return target.string();
}

// What the reader would not give back as it is.
bool ReadsBackAsTuningPath(const std::string& path) {
  return IsCleanUtf8(path) && path.find_first_of("#\t") == std::string::npos && Trim(path) == path;
}

}  // namespace

Preset StartingPreset() {
  CSynthEngine engine;
  ApplyPanelStart(engine);
  return {"Start", CaptureSoundValues(engine)};
}

std::string FormatPreset(const Preset& preset) {
  std::string text = std::string(kPresetFormatLine) + "\nname = " + CleanName(preset.name) + "\n";
  const auto rows = SoundParameters();
  for (int i = 0; i < kSoundParameterCount; ++i) {
    std::string value;
    if (!FormatValue(rows[i], preset.values[i], value)) value = Number(preset.values[i]);
    text += std::string(rows[i].key) + " = " + value + "\n";
  }
  if (!preset.scalePath.empty()) text += std::string(kScaleKey) + " = " + preset.scalePath + "\n";
  if (!preset.keyboardPath.empty()) text += std::string(kKeyboardKey) + " = " + preset.keyboardPath + "\n";
  return text;
}

std::string PresetNameOfFile(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string_view stem = path;
  if (slash != std::string::npos) stem.remove_prefix(slash + 1);
  if (stem.size() > std::strlen(kPresetExtension) && stem.ends_with(kPresetExtension))
    stem.remove_suffix(std::strlen(kPresetExtension));
  return CleanName(stem);
}

PresetRead ParsePreset(std::string_view text, const std::string& fileName) {
  PresetRead read;
  read.preset = StartingPreset();
  read.preset.name = PresetNameOfFile(fileName);
  // A byte-order mark, as some editors write at the start of UTF-8 text.
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  const auto rows = SoundParameters();
  int seenOnLine[kSoundParameterCount + 2] = {};
  bool named = false;
  int lineNumber = 0;
  size_t at = 0;
  while (at < text.size() || lineNumber == 0) {
    const std::string_view line = NextLine(text, &at);
    ++lineNumber;
    const std::string where = fileName + ":" + std::to_string(lineNumber);
    if (!IsCleanUtf8(line)) return Refuse(where, "not UTF-8 text, or a control character");
    const std::string_view content = Trim(line);
    if (lineNumber == 1) {
      if (content == kPresetFormatLine) continue;
      if (content.starts_with("tinkertone-preset "))
        return Refuse(where,
                      "format " + std::string(content) + ", but this program reads " + kPresetFormatLine);
      return Refuse(where, std::string("not a Tinkertone preset (the first line must be \"") +
                               kPresetFormatLine + "\")");
    }
    if (content.empty() || content.front() == '#') continue;
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) return Refuse(where, "expected KEY = VALUE");
    const std::string key(Trim(content.substr(0, equals)));
    std::string_view value = content.substr(equals + 1);
    if (key == "name") {
      if (named) return Refuse(where, "a second name");
      named = true;
      const std::string name = CleanName(value);
      if (!name.empty()) read.preset.name = name;
      continue;
    }
    int row = 0;
    while (row < kSoundParameterCount && key != rows[row].key) ++row;
    const bool scale = key == kScaleKey;
    if (scale || key == kKeyboardKey) row = kSoundParameterCount + (scale ? 0 : 1);
    if (row == kSoundParameterCount && !scale) {
      read.warnings.push_back(EscapeControls(where) + ": unknown key \"" + key + "\" skipped");
      continue;
    }
    if (seenOnLine[row] != 0)
      return Refuse(where, key + " given twice (first on line " + std::to_string(seenOnLine[row]) + ")");
    seenOnLine[row] = lineNumber;
    const size_t hash = value.find('#');
    if (hash != std::string_view::npos) value = value.substr(0, hash);
    if (row >= kSoundParameterCount) {
      (scale ? read.preset.scalePath : read.preset.keyboardPath) = ResolvedTuningPath(fileName, Trim(value));
      continue;
    }
    std::string problem;
    if (!ParseValue(rows[row], Trim(value), read.preset.values[row], problem))
      return Refuse(where, key + ": " + problem);
  }
  read.ok = true;
  return read;
}

PresetRead ReadPresetFile(const std::string& path) {
  std::string text;
  const std::string reason = ReadSmallFile(path, kMaxPresetFileBytes, "a preset file", &text);
  if (!reason.empty()) return Refuse(path, reason);
  return ParsePreset(text, path);
}

int WritePresetFile(const std::string& path, const Preset& preset, std::string* error) {
  const auto rows = SoundParameters();
  for (int i = 0; i < kSoundParameterCount; ++i) {
    std::string value;
    if (!FormatValue(rows[i], preset.values[i], value)) {
      if (error)
        *error = EscapeControls(path) + ": " + rows[i].key + " is " + Number(preset.values[i]) +
                 ", outside what a preset holds (" +
                 (rows[i].kind == ParameterKind::kCode ? WordsText(rows[i]) : RangeText(rows[i])) + ")";
      return 0;
    }
  }
  Preset written = preset;
  for (std::string* file : {&written.scalePath, &written.keyboardPath}) {
    *file = WrittenTuningPath(path, *file);
    if (!ReadsBackAsTuningPath(*file)) {
      if (error)
        *error = EscapeControls(path) + ": the tuning file " + EscapeControls(*file) +
                 " has a name a preset cannot hold (not UTF-8, a control character, a '#' or blanks at "
                 "either end)";
      return 0;
    }
  }
  const int failure = ReplaceFileWith(path, FormatPreset(written));
  if (failure == 0) return 1;
  if (error)
    *error = EscapeControls(path) + ": " +
             (failure == EINVAL ? std::string("not a regular file") : std::strerror(failure));
  return 0;
}
