/*
 * Turns text into integers, floats and doubles, and tells malformed, non-finite and out-of-range
 * input apart. The decimal parsers share ParseDouble, which checks the whole string's form before
 * strtod sees it, and then add their own range checks. The caller's value is written only on Ok,
 * so it keeps its old content after a failure.
 */
#include "tools/number_parsing.h"

#include <strings.h>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-] digits [. digits] [e [+-] digits], with at least one digit in the mantissa.
bool IsDecimalSyntax(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "." and "+" do not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  // Anything left over fails, so "0x10" and "1 " are refused although strtod would accept a prefix
  // of them.
  return i == s.size();
}

bool NamesNonFinite(const std::string& s) {
  const char* p = s.c_str();
  if (*p == '+' || *p == '-') ++p;
  return strcasecmp(p, "nan") == 0 || strcasecmp(p, "inf") == 0 || strcasecmp(p, "infinity") == 0;
}

NumberStatus ParseDouble(const std::string& text, double& value) {
  // Tested first, as the syntax check would report "-INF" as merely malformed.
  if (NamesNonFinite(text)) return NumberStatus::NotFinite;
  if (!IsDecimalSyntax(text)) return NumberStatus::Malformed;
  errno = 0;
  const double d = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(d)) return NumberStatus::OutOfRange;  // too large for a double
  value = d;
  return NumberStatus::Ok;
}

}  // namespace

NumberStatus ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return NumberStatus::Malformed;
  int64_t magnitude = 0;
  bool tooLarge = false;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return NumberStatus::Malformed;
    // Past 10^12 nothing is in range; stop growing so it cannot overflow.
    if (magnitude > 1000000000000) {
      tooLarge = true;
      // Scanning goes on so that a stray character later in the text still makes it Malformed and
      // not OutOfRange.
      continue;
    }
    magnitude = magnitude * 10 + (text[i] - '0');
  }
  const int64_t v = negative ? -magnitude : magnitude;
  if (tooLarge || v < min || v > max) return NumberStatus::OutOfRange;
  value = v;
  return NumberStatus::Ok;
}

NumberStatus ParseDecimalAsFloat(const std::string& text, double limit, float& value) {
  double d = 0.0;
  const NumberStatus status = ParseDouble(text, d);
  if (status != NumberStatus::Ok) return status;
  // Beyond FLT_MAX the conversion to float is undefined, not infinity.
  if (std::fabs(d) > limit || std::fabs(d) > FLT_MAX) return NumberStatus::OutOfRange;
  value = static_cast<float>(d);
  return NumberStatus::Ok;
}

NumberStatus ParseNonNegativeDecimal(const std::string& text, double& value) {
  double d = 0.0;
  const NumberStatus status = ParseDouble(text, d);
  if (status != NumberStatus::Ok) return status;
  // "-0" passes, because negative zero is not less than zero.
  if (d < 0.0) return NumberStatus::OutOfRange;
  value = d;
  return NumberStatus::Ok;
}
