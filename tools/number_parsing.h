#pragma once
// Strict reading of command-line numbers: the whole text must be the number, with
// no spaces, no hexadecimal and no trailing characters.
#include <cstdint>
#include <string>

// Integers beyond this magnitude are refused wherever a setting takes one.
inline constexpr int64_t kIntegerLimit = 1000000;

enum class NumberStatus { Ok, Malformed, NotFinite, OutOfRange };

// An optionally signed decimal integer within min..max.
NumberStatus ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t& value);

// A decimal number ("0.41", "-2", "1e-3") of magnitude at most `limit` (itself at
// most FLT_MAX): the nearest double, then rounded to float exactly as a
// double-to-float conversion does. NaN and infinity are refused.
NumberStatus ParseDecimalAsFloat(const std::string& text, double limit, float& value);

// A non-negative, finite decimal number kept in double precision.
NumberStatus ParseNonNegativeDecimal(const std::string& text, double& value);
