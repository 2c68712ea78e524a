// The strict number reading behind every setting value.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "tools/number_parsing.h"

namespace {

// FLT_MAX as the limit leaves the float range itself as the bound: 3.4028234e38 lies just inside
// it and 3.5e38 just outside. A literal too big even for a double, such as -1e400, counts as
// OutOfRange; NotFinite is kept for text that spells out nan or infinity.
TEST(NumberParsing, DecimalsAreTheNearestDoubleRoundedToFloat) {
  const struct {
    const char* text;
    NumberStatus status;
    // Read only for Ok rows; the zeros in the refused rows are fillers.
    double value;
  } cases[] = {
      {"0.41", NumberStatus::Ok, 0.41},
      {"-2", NumberStatus::Ok, -2.0},
      {"+.5", NumberStatus::Ok, 0.5},
      {"3.", NumberStatus::Ok, 3.0},
      {"1e-3", NumberStatus::Ok, 1e-3},
      {"2.5E+2", NumberStatus::Ok, 250.0},
      {"3.4028234e38", NumberStatus::Ok, 3.4028234e38},
      {"", NumberStatus::Malformed, 0},
      {".", NumberStatus::Malformed, 0},
      {" 1", NumberStatus::Malformed, 0},
      {"1 ", NumberStatus::Malformed, 0},
      {"1e", NumberStatus::Malformed, 0},
      {"0x1p3", NumberStatus::Malformed, 0},
      {"1,5", NumberStatus::Malformed, 0},
      {"nan", NumberStatus::NotFinite, 0},
      {"-Infinity", NumberStatus::NotFinite, 0},
      {"INF", NumberStatus::NotFinite, 0},
      {"3.5e38", NumberStatus::OutOfRange, 0},
      {"-1e400", NumberStatus::OutOfRange, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A marker no row produces, so a refused text that still wrote to the output shows up.
    float value = -99.0f;
    EXPECT_EQ(ParseDecimalAsFloat(c.text, FLT_MAX, value), c.status);
    const float expected = c.status == NumberStatus::Ok ? static_cast<float>(c.value) : -99.0f;
    // Compares bits, not values, so a result one float step away from the nearest fails.
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value;
  }
}

// The limit applies to the decimal as written, before rounding to float.
TEST(NumberParsing, DecimalsBeyondTheLimitAreOutOfRange) {
  // Near 1000000 floats are 0.0625 apart, so 1000000.01 would round to exactly 1000000 and slip
  // through a check made after the conversion. 1e-45 is the opposite end: it becomes the smallest
  // subnormal float and is accepted, not treated as an underflow.
  const struct {
    const char* text;
    NumberStatus status;
  } cases[] = {
      {"1000000", NumberStatus::Ok},
      {"-1e6", NumberStatus::Ok},
      {"1e-45", NumberStatus::Ok},
      {"1000000.01", NumberStatus::OutOfRange},
      {"-1000001", NumberStatus::OutOfRange},
      {"3e38", NumberStatus::OutOfRange},
      {"nan", NumberStatus::NotFinite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    float value = -99.0f;
    EXPECT_EQ(ParseDecimalAsFloat(c.text, 1e6, value), c.status);
    if (c.status != NumberStatus::Ok) {
      EXPECT_EQ(value, -99.0f);
    }
  }
}

// Notation decides before size does: 1.0 and 1e3 are whole numbers but Malformed, while a digit
// string too long for int64_t is OutOfRange, just like 1000001.
TEST(NumberParsing, IntegersMustBeWholeAndInRange) {
  const struct {
    const char* text;
    NumberStatus status;
    int64_t value;
  } cases[] = {
      {"440", NumberStatus::Ok, 440},
      {"-1000000", NumberStatus::Ok, -1000000},
      {"+1000000", NumberStatus::Ok, 1000000},
      {"007", NumberStatus::Ok, 7},
      {"1000001", NumberStatus::OutOfRange, 0},
      {"-1000001", NumberStatus::OutOfRange, 0},
      {"99999999999999999999999999", NumberStatus::OutOfRange, 0},
      {"-", NumberStatus::Malformed, 0},
      {"", NumberStatus::Malformed, 0},
      {"1.0", NumberStatus::Malformed, 0},
      {"1e3", NumberStatus::Malformed, 0},
      {"12a", NumberStatus::Malformed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t value = -99;
    EXPECT_EQ(ParseInteger(c.text, -kIntegerLimit, kIntegerLimit, value), c.status);
    EXPECT_EQ(value, c.status == NumberStatus::Ok ? c.value : -99);
  }
}

// No upper limit is passed here, yet 1e999 is still OutOfRange because it overflows a double,
// whereas a written inf is NotFinite.
TEST(NumberParsing, NonNegativeSecondsRefuseNegativesAndNonFinite) {
  double value = 0;
  EXPECT_EQ(ParseNonNegativeDecimal("0", value), NumberStatus::Ok);
  EXPECT_EQ(ParseNonNegativeDecimal("2.5", value), NumberStatus::Ok);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(ParseNonNegativeDecimal("-0.1", value), NumberStatus::OutOfRange);
  EXPECT_EQ(ParseNonNegativeDecimal("inf", value), NumberStatus::NotFinite);
  EXPECT_EQ(ParseNonNegativeDecimal("1e999", value), NumberStatus::OutOfRange);
}

}  // namespace
