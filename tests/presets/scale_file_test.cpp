// The scale file reader: what people and other programs write is read (comments,
// CR LF, tabs, trailing blanks, text after a pitch, an empty or Latin-1
// description, periods other than the octave, negative cents), and everything
// else is refused with one line naming the file, the line and the reason.

#include "presets/scale_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "presets/scala_lines.h"
#include "tests/support/scratch_files.h"

namespace {

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

TEST(ScaleFile, ReadsScalesAsTheyAreWritten) {
  const double semitone = std::exp2(1.0 / 12);
  const struct {
    const char* what;
    std::string text;
    std::string description;
    std::vector<double> ratios;
  } cases[] = {
      {"comments, CR LF, tabs, trailing blanks",
       "! 3-tet.scl\r\n!\r\n3 equal steps \t\r\n \t3\r\n! the pitches\r\n 400.0\r\n\t800.0 \t\r\n1200.0\r\n",
       "3 equal steps",
       {std::exp2(1.0 / 3), std::exp2(2.0 / 3), 2.0}},
      {"a tritave period as a ratio, text after the pitches",
       "tritave\n2\n 950.978 a step\n3/1 ! the period\n",
       "tritave",
       {std::exp2(950.978 / 1200), 3.0}},
      {"ratios and a whole number", "just\n4\n9/8\n5/4\n3/2\n2\n", "just", {1.125, 1.25, 1.5, 2.0}},
      {"negative cents, a descending period", "down\n2\n-100.0\n-1200.\n", "down", {1 / semitone, 0.5}},
      {"cents written without a digit on one side",
       "forms\n3\n.0\n100.\n+1200.0\n",
       "forms",
       {1.0, semitone, 2.0}},
      {"an empty description, blank lines, no last newline", "!\n\n\n1\n\n2/1", "", {2.0}},
      {"blank lines after the last pitch", "x\n1\n2/1\n\n \t\n", "x", {2.0}},
      {"a description that is not UTF-8", "caf\xe9 \x1b\n1\n2/1\n", "caf\xe9 \x1b", {2.0}},
      {"large parts", "big\n1\n1000000007/1000000000\n", "big", {1.000000007}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScaleRead read = ParseScale(c.text, "s.scl");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.scale.description, c.description);
    ASSERT_EQ(read.scale.ratios.size(), c.ratios.size());
    for (size_t i = 0; i < c.ratios.size(); ++i) EXPECT_NEAR(read.scale.ratios[i], c.ratios[i], 1e-15) << i;
  }
  const ScaleRead largest = ParseScale("1024\n1024\n" + Lines(1024, "3/2"), "s.scl");
  ASSERT_TRUE(largest.ok) << largest.error;
  EXPECT_EQ(largest.scale.ratios.size(), 1024u);
  const ScaleRead longLine =
      ParseScale("!" + std::string(kMaxScalaLineBytes - 1, 'c') + "\nd\n1\n2/1\n", "s.scl");
  EXPECT_TRUE(longLine.ok) << "a line of exactly 4 KiB: " << longLine.error;
}

TEST(ScaleFile, RefusesWithTheFileTheLineAndTheReason) {
  const std::string tooLong(kMaxScalaLineBytes + 1, 'c');
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "s.scl:1: the file ends before its description line"},
      {"! only a comment\n", "s.scl:2: the file ends before its description line"},
      {"description\n! no count\n", "s.scl:3: the file ends before the number of pitches"},
      {"d\ntwelve\n", "s.scl:2: \"twelve\" is not a whole number"},
      {"d\n12.0\n", "s.scl:2: \"12.0\" is not a whole number"},
      {"d\n0\n", "s.scl:2: a scale needs at least one pitch, its period"},
      {"d\n-3\n", "s.scl:2: a scale needs at least one pitch, its period"},
      {"d\n1025\n" + Lines(1025, "3/2"), "s.scl:2: more pitches than the 1024 a scale may have"},
      {"d\n99999999999999999999\n", "s.scl:2: more pitches than the 1024 a scale may have"},
      {"d\n3\n100.0\n! two only\n200.0\n", "s.scl:6: 2 pitches, but the count on line 2 says 3"},
      {"d\n2\n100.0\n200.0\n300.0\n", "s.scl:5: a pitch more than the count on line 2 says 2"},
      {"d\n1\n\x1b[2J\n",
       "s.scl:3: \"\\x1B[2J\" is not a pitch (cents with a '.', a ratio n/d or a whole number)"},
      {"d\n1\n" + std::string(100, '7') + "x\n",
       "s.scl:3: \"" + std::string(40, '7') +
           "...\" is not a pitch (cents with a '.', a ratio n/d or a whole number)"},
      {"d\n" + tooLong + "\n", "s.scl:2: longer than 4 KiB"},
      {"!" + tooLong + "\nd\n1\n2/1\n", "s.scl:1: longer than 4 KiB"},
      {"d\n1\n2/1\n" + tooLong, "s.scl:4: longer than 4 KiB"},
      {"d\r\n1\r\n2/1\r\n!" + tooLong + "\r\n", "s.scl:4: longer than 4 KiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const ScaleRead read = ParseScale(c.text, "s.scl");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, c.error);
  }
  for (std::string word : {"3/0", "0/2", "-3/2", "3/-2", "0", "-2", "-0"}) {
    EXPECT_EQ(ParseScale("d\n1\n" + word + "\n", "s.scl").error,
              "s.scl:3: \"" + word + "\" is a ratio with a zero or negative part");
  }
  for (std::string word : {"fifth", "1e3", "1.2.3", ".", "-", "3/2/1", "3/", "/2", "1.5/2", "1,5", "0x10"}) {
    EXPECT_EQ(ParseScale("d\n1\n" + word + "\n", "s.scl").error,
              "s.scl:3: \"" + word + "\" is not a pitch (cents with a '.', a ratio n/d or a whole number)");
  }
  EXPECT_EQ(ParseScale("d\n1\nx\n", "a\nb\x9b.scl").error,
            "a\\nb\\x9B.scl:3: \"x\" is not a pitch (cents with a '.', a ratio n/d or a whole number)");
}

TEST(ScaleFile, ReadsOnlyARegularFileOfAtMost64KiBWithoutWaiting) {
  TempDir dir;
  const std::string valid = "d\n1\n2/1\n";
  const std::string fits = dir.File("fits.scl");
  WriteFileBytes(fits, valid + std::string(kMaxScalaFileBytes - valid.size(), '\n'));
  const std::string big = dir.File("big.scl");
  WriteFileBytes(big, valid + std::string(kMaxScalaFileBytes - valid.size() + 1, '\n'));
  const std::string lonelyFifo = dir.File("no-writer.scl");
  ASSERT_EQ(mkfifo(lonelyFifo.c_str(), 0600), 0);
  const std::string fifo = dir.File("writer.scl");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Held open for writing, so that a reader that waited for data would wait forever.
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(symlink(fits.c_str(), dir.File("link.scl").c_str()), 0);
  const struct {
    std::string path;
    const char* reason;  // nullptr: read
  } cases[] = {
      {fits, nullptr},
      {dir.File("link.scl"), nullptr},
      {big, "larger than 64 KiB"},
      {lonelyFifo, "not a regular file"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir.Path(), "a folder, not a scale file"},
      {dir.File("missing.scl"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ScaleRead read = ReadScaleFile(c.path);
    if (!c.reason) {
      EXPECT_TRUE(read.ok) << read.error;
      EXPECT_EQ(read.scale.ratios, std::vector<double>{2.0});
      continue;
    }
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, c.path + ": " + c.reason);
  }
  close(writer);
  const std::string broken = dir.File("broken.scl");
  WriteFileBytes(broken, "d\n1\n3/0\n");
  EXPECT_EQ(ReadScaleFile(broken).error, broken + ":3: \"3/0\" is a ratio with a zero or negative part");
}

}  // namespace
