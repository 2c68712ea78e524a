// The keyboard map reader: maps as the format's users write them (comments, CR
// LF, `x` keys, entries left out at the end, a linear map), and every refusal
// with the file, the line and the reason.

#include "presets/keyboard_map_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "presets/scala_lines.h"
#include "tests/support/scratch_files.h"

namespace {

constexpr int x = KeyboardMap::kUnmapped;

// A map's seven header values, then its entries, one a line.
std::string Map(const std::string& header, const std::string& entries = "") {
  std::string text;
  size_t at = 0;
  while (at <= header.size()) {
    const size_t space = std::min(header.find(' ', at), header.size());
    text += header.substr(at, space - at) + "\n";
    at = space + 1;
  }
  for (char c : entries) text += std::string(1, c) + "\n";
  return text;
}

TEST(KeyboardMapFile, ReadsMapsAsTheyAreWritten) {
  const std::string written =
      "! white.kbm\r\n! Size of map:\r\n12\r\n! First MIDI note number to retune:\r\n 0\r\n"
      "! Last MIDI note number to retune:\r\n127\t\r\n! Middle note:\r\n60\r\n! Reference note:\r\n69\r\n"
      "! Frequency to tune the above note to:\r\n432.0\r\n! Scale degree to consider as formal "
      "octave:\r\n7\r\n"
      "! Mapping.\r\n0\r\nx\r\n1\r\nX\r\n2\r\n3\r\nx\r\n4 ! G\r\nx\r\n5\r\nx\r\n6\r\n";
  const KeyboardMapRead white = ParseKeyboardMap(written, "m.kbm", 7);
  ASSERT_TRUE(white.ok) << white.error;
  EXPECT_EQ(white.map.size, 12);
  EXPECT_EQ(white.map.firstNote, 0);
  EXPECT_EQ(white.map.lastNote, 127);
  EXPECT_EQ(white.map.middleNote, 60);
  EXPECT_EQ(white.map.referenceNote, 69);
  EXPECT_EQ(white.map.referenceHz, 432.0);
  EXPECT_EQ(white.map.octaveDegree, 7);
  EXPECT_EQ(white.map.degrees, (std::vector<int>{0, x, 1, x, 2, 3, x, 4, x, 5, x, 6}));

  // Entries left out at the end are unmapped keys, the reference note among the given ones.
  const KeyboardMapRead shortMap = ParseKeyboardMap(Map("12 0 127 60 62 293.66 12", "0x2"), "m.kbm", 12);
  ASSERT_TRUE(shortMap.ok) << shortMap.error;
  EXPECT_EQ(shortMap.map.degrees, (std::vector<int>{0, x, 2}));

  const KeyboardMapRead linear = ParseKeyboardMap(Map("0 21 108 60 69 440 0"), "m.kbm", 19);
  ASSERT_TRUE(linear.ok) << linear.error;
  EXPECT_EQ(linear.map.size, 0);
  EXPECT_EQ(linear.map.firstNote, 21);
  EXPECT_EQ(linear.map.lastNote, 108);
  EXPECT_TRUE(linear.map.degrees.empty());

  // A formal octave of the scale's own size, and the highest degree it has.
  const KeyboardMapRead edges = ParseKeyboardMap(Map("2 0 127 60 60 261.6 12") + "0\n11\n", "m.kbm", 12);
  ASSERT_TRUE(edges.ok) << edges.error;
  EXPECT_EQ(edges.map.degrees, (std::vector<int>{0, 11}));
}

TEST(KeyboardMapFile, RefusesWithTheFileTheLineAndTheReason) {
  const std::string tooLong(kMaxScalaLineBytes + 1, ' ');
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "m.kbm:1: the file ends before the map's size"},
      {Map("12 0 127 60"), "m.kbm:5: the file ends before the reference note"},
      {Map("12 0 127 60 69"), "m.kbm:6: the file ends before the reference frequency"},
      {Map("12 0 127 60 69 440.0"), "m.kbm:7: the file ends before the formal octave's degree"},
      {Map("twelve 0 127 60 69 440.0 12"), "m.kbm:1: \"twelve\" is not a whole number"},
      {Map("-1 0 127 60 69 440.0 12"), "m.kbm:1: a negative size"},
      {Map("12 0 127 60.0 69 440.0 12"), "m.kbm:4: \"60.0\" is not a whole number"},
      {Map("12 0 127 60 69 A440 12"), "m.kbm:6: \"A440\" is not a number"},
      {Map("12 0 127 60 69 440.0 13"), "m.kbm:7: formal octave 13, but the scale has 12 degrees"},
      {Map("12 0 127 60 69 440.0 -1"), "m.kbm:7: formal octave -1, but the scale has 12 degrees"},
      {Map("3 0 127 60 60 440.0 12", "01") + "12\n",
       "m.kbm:10: degree 12, but the scale has 12 degrees (0 to 11)"},
      {Map("3 0 127 60 60 440.0 12", "0") + "-1\n",
       "m.kbm:9: degree -1, but the scale has 12 degrees (0 to 11)"},
      {Map("3 0 127 60 60 440.0 12", "0y"), "m.kbm:9: \"y\" is not a whole number"},
      {Map("3 0 127 60 60 440.0 12", "0123"), "m.kbm:11: an entry more than the map's size of 3"},
      {Map("0 0 127 60 60 440.0 12", "0"), "m.kbm:8: an entry more than the map's size of 0"},
      {Map("3 0 127 60 61 440.0 12", "0x2"),
       "m.kbm:5: the reference note 61 is a key the map leaves unmapped"},
      {Map("12 0 127 60 69 440.0 12", "0123"),
       "m.kbm:5: the reference note 69 is a key the map leaves unmapped"},
      {Map("12 0 127 60 57 440.0 12", "0123"),
       "m.kbm:5: the reference note 57 is a key the map leaves unmapped"},
      {Map("12 0 127 60 69 440.0 12") + tooLong + "\n", "m.kbm:8: longer than 4 KiB"},
      {"!" + tooLong + "\n", "m.kbm:1: longer than 4 KiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const KeyboardMapRead read = ParseKeyboardMap(c.text, "m.kbm", 12);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, c.error);
  }
}

TEST(KeyboardMapFile, ReadsOnlyARegularFileWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.File("no-writer.kbm");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir.File("big.kbm");
  WriteFileBytes(big, Map("0 0 127 60 69 440 0") + std::string(kMaxScalaFileBytes, '\n'));
  const std::string valid = dir.File("valid.kbm");
  WriteFileBytes(valid, Map("0 0 127 60 69 440 0"));
  EXPECT_EQ(ReadKeyboardMapFile(fifo, 12).error, fifo + ": not a regular file");
  EXPECT_EQ(ReadKeyboardMapFile(dir.Path(), 12).error, dir.Path() + ": a folder, not a keyboard map file");
  EXPECT_EQ(ReadKeyboardMapFile(big, 12).error, big + ": larger than 64 KiB");
  EXPECT_TRUE(ReadKeyboardMapFile(valid, 12).ok);
  WriteFileBytes(valid, Map("1 0 127 60 69 440 0", "9"));
  EXPECT_TRUE(ReadKeyboardMapFile(valid, 12).ok);
  EXPECT_EQ(ReadKeyboardMapFile(valid, 9).error,
            valid + ":8: degree 9, but the scale has 9 degrees (0 to 8)");
}

}  // namespace
