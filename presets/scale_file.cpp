#include "presets/scale_file.h"

#include <cmath>

#include "presets/scala_lines.h"

namespace {

// The ratio a pitch word gives. Empty when read; otherwise the reason.
std::string ParsePitch(std::string_view word, double* ratio) {
  const std::string notAPitch =
      Quoted(word) + " is not a pitch (cents with a '.', a ratio n/d or a whole number)";
  const bool cents = word.find('.') != word.npos;
  const size_t slash = word.find('/');
  double n = 0.0, d = 1.0;
  if (!ParseDecimal(word.substr(0, slash), &n).empty() ||
      (slash != word.npos && (cents || !ParseDecimal(word.substr(slash + 1), &d).empty())))
    return notAPitch;
  if (cents) {
    *ratio = std::exp2(n / 1200.0);
    return {};
  }
  // Whole numbers here, as the word has no '.'.
  if (!(n > 0.0 && d > 0.0)) return Quoted(word) + " is a ratio with a zero or negative part";
  *ratio = n / d;
  return {};
}

ScaleRead Refusal(std::string error) {
  ScaleRead read;
  read.error = std::move(error);
  return read;
}

}  // namespace

ScaleRead ParseScale(std::string_view text, const std::string& fileName) {
  ScaleRead read;
  ScalaLines lines(text, fileName);
  std::string_view line;
  if (!lines.Next(&line, /*keepBlank=*/true))
    return Refusal(lines.Ended("the file ends before its description line"));
  read.scale.description = std::string(line);
  if (!lines.Next(&line)) return Refusal(lines.Ended("the file ends before the number of pitches"));
  int count = 0;
  const std::string reason = ParseWholeNumber(FirstWord(line), &count);
  if (!reason.empty()) return Refusal(lines.Refused(reason));
  if (count < 1) return Refusal(lines.Refused("a scale needs at least one pitch, its period"));
  if (count > kMaxScaleDegrees)
    return Refusal(
        lines.Refused("more pitches than the " + std::to_string(kMaxScaleDegrees) + " a scale may have"));
  const std::string counted =
      "the count on line " + std::to_string(lines.LineNumber()) + " says " + std::to_string(count);
  while (lines.Next(&line)) {
    if (static_cast<int>(read.scale.ratios.size()) == count)
      return Refusal(lines.Refused("a pitch more than " + counted));
    double ratio = 0.0;
    const std::string notRead = ParsePitch(FirstWord(line), &ratio);
    if (!notRead.empty()) return Refusal(lines.Refused(notRead));
    read.scale.ratios.push_back(ratio);
  }
  // Ended names a line too long, wherever it stands.
  if (lines.TooLong() || static_cast<int>(read.scale.ratios.size()) < count)
    return Refusal(lines.Ended(std::to_string(read.scale.ratios.size()) + " pitches, but " + counted));
  read.ok = true;
  return read;
}

ScaleRead ReadScaleFile(const std::string& path) {
  std::string text;
  const std::string error = ReadScalaFile(path, "a scale file", &text);
  return error.empty() ? ParseScale(text, path) : Refusal(error);
}
