#include "presets/scala_lines.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "presets/small_file.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool AllDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == s.npos; }

}  // namespace

std::string ReadScalaFile(const std::string& path, const char* kind, std::string* text) {
  const std::string reason = ReadSmallFile(path, kMaxScalaFileBytes, kind, text);
  return reason.empty() ? reason : EscapeControls(path) + ": " + reason;
}

bool ScalaLines::Next(std::string_view* line, bool keepBlank) {
  while (m_at < m_text.size()) {
    const std::string_view raw = NextLine(m_text, &m_at);
    ++m_lineNumber;
    if (raw.size() > kMaxScalaLineBytes) {
      m_tooLong = m_ended = true;
      return false;
    }
    const std::string_view content = Trim(raw);
    if (content.starts_with('!') || (content.empty() && !keepBlank)) continue;
    *line = content;
    return true;
  }
  // The line after the last, where what is missing would have stood.
  if (!m_ended) ++m_lineNumber;
  m_ended = true;
  return false;
}

std::string ScalaLines::Ended(const std::string& reason) const {
  return Refused(m_tooLong ? "longer than " + std::to_string(kMaxScalaLineBytes / 1024) + " KiB" : reason);
}

std::string ScalaLines::RefusedAt(int lineNumber, const std::string& reason) const {
  return EscapeControls(m_fileName) + ":" + std::to_string(lineNumber) + ": " + reason;
}

std::string_view FirstWord(std::string_view line) { return line.substr(0, line.find_first_of(kBlanks)); }

std::string Quoted(std::string_view word) {
  constexpr size_t kShown = 40;
  if (word.size() <= kShown) return "\"" + EscapeControls(word) + "\"";
  return "\"" + EscapeControls(word.substr(0, kShown)) + "...\"";
}

std::string ParseWholeNumber(std::string_view word, int* value) {
  const bool negative = word.starts_with('-');
  if (!AllDigits(negative ? word.substr(1) : word)) return Quoted(word) + " is not a whole number";
  const auto result = std::from_chars(word.data(), word.data() + word.size(), *value);
  if (result.ec == std::errc::result_out_of_range)
    *value = negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  return {};
}

std::string ParseDecimal(std::string_view word, double* value) {
  const bool negative = word.starts_with('-');
  const std::string_view magnitude = negative || word.starts_with('+') ? word.substr(1) : word;
  const size_t point = magnitude.find('.');
  const std::string_view whole = magnitude.substr(0, point);
  const std::string_view fraction =
      point == magnitude.npos ? std::string_view() : magnitude.substr(point + 1);
  const bool digitsOnly = (whole.empty() || AllDigits(whole)) && (fraction.empty() || AllDigits(fraction));
  if (!digitsOnly || (whole.empty() && fraction.empty())) return Quoted(word) + " is not a number";
  const auto result = std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), *value,
                                      std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) {
    // Without an exponent only a whole part of hundreds of digits overflows.
    const bool overflows = whole.find_first_not_of('0') != whole.npos;
    *value = overflows ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc() || result.ptr != magnitude.data() + magnitude.size()) {
    return Quoted(word) + " is not a number";
  }
  if (negative) *value = -*value;
  return {};
}
