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

}  // namespace

ScaleRead ParseScale(std::string_view text, const std::string& fileName) {
  ScaleRead read;
  ScalaLines lines(text, fileName);
  std::string_view line;
  if (!lines.Next(&line, /*keepBlank=*/true)) {
    read.error = lines.Ended("the file ends before its description line");
    return read;
  }
  read.scale.description = std::string(line);
  if (!lines.Next(&line)) {
    read.error = lines.Ended("the file ends before the number of pitches");
    return read;
  }
  const int countLine = lines.LineNumber();
  int count = 0;
  std::string reason = ParseWholeNumber(FirstWord(line), &count);
  if (reason.empty() && count < 1) reason = "a scale needs at least one pitch, its period";
  if (reason.empty() && count > kMaxScaleDegrees)
    reason = "more pitches than the " + std::to_string(kMaxScaleDegrees) + " a scale may have";
  if (!reason.empty()) {
    read.error = lines.Refused(reason);
    return read;
  }
  const std::string counted =
      "the count on line " + std::to_string(countLine) + " says " + std::to_string(count);
  while (lines.Next(&line)) {
    if (static_cast<int>(read.scale.ratios.size()) == count) {
      read.error = lines.Refused("a pitch more than " + counted);
      return read;
    }
    double ratio = 0.0;
    reason = ParsePitch(FirstWord(line), &ratio);
    if (!reason.empty()) {
      read.error = lines.Refused(reason);
      return read;
    }
    read.scale.ratios.push_back(ratio);
  }
  // Ended names a line too long, wherever it stands.
  if (lines.TooLong() || static_cast<int>(read.scale.ratios.size()) < count) {
    read.error = lines.Ended(std::to_string(read.scale.ratios.size()) + " pitches, but " + counted);
    return read;
  }
  read.ok = true;
  return read;
}

ScaleRead ReadScaleFile(const std::string& path) {
  ScaleRead read;
  std::string text;
  read.error = ReadScalaFile(path, "a scale file", &text);
  return read.error.empty() ? ParseScale(text, path) : read;
}
