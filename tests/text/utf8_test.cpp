// What counts as a UTF-8 character, and how a message shows what does not.
#include <gtest/gtest.h>

#include "text/utf8.h"

namespace {

TEST(Utf8, AMessageShowsControlsAndStrayBytesEscapedAndKeepsTheRest) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name.tinkertone", "plain name.tinkertone"},
      {"two\nlines", "two\\nlines"},
      {"tab\tcr\r", "tab\\tcr\\r"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"\x1b[31mred", "\\x1B[31mred"},
      {"del\x7f", "del\\x7F"},
      {"c1\xc2\x9b", "c1\\xC2\\x9B"},
      {"caf\xe9", "caf\\xE9"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9"},
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"above U+10FFFF \xf4\x90\x80\x80", "above U+10FFFF \\xF4\\x90\\x80\\x80"},
      {"cut \xe2\x82", "cut \\xE2\\x82"},
      {"cut then ascii \xe2\x82z", "cut then ascii \\xE2\\x82z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControls(c.text), c.shown) << c.text;
  }
}

TEST(Utf8, SequencesAreWellFormedOnly) {
  const struct {
    std::string text;
    size_t length;
    char32_t cp;
  } cases[] = {
      {"A", 1, U'A'},
      {"\xc2\x80", 2, 0x80},
      {"\xdf\xbf", 2, 0x7FF},
      {"\xe0\xa0\x80", 3, 0x800},
      {"\xef\xbf\xbd", 3, 0xFFFD},
      {"\xf0\x90\x80\x80", 4, 0x10000},
      {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
      {"\xc1\xbf", 0, 0},
      {"\xe0\x9f\xbf", 0, 0},
      {"\xed\xbf\xbf", 0, 0},
      {"\xf0\x8f\xbf\xbf", 0, 0},
      {"\xf5\x80\x80\x80", 0, 0},
      {"\x80", 0, 0},
      {"\xc2", 0, 0},
      {"\xc2\x41", 0, 0},
  };
  for (const auto& c : cases) {
    char32_t cp = 0;
    EXPECT_EQ(Utf8SequenceAt(c.text, 0, &cp), c.length) << EscapeControls(c.text);
    if (c.length != 0) {
      EXPECT_EQ(cp, c.cp) << EscapeControls(c.text);
    }
  }
}

}  // namespace
