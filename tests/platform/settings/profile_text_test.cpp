// The settings file's text: edits keep every byte they do not change, values read
// as the earlier store wrote them, and what the reader finds wrong is told.
#include "platform/settings/profile_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// What a person might keep: comments of both kinds, blank lines, an unknown
// section and key, a key given twice, a value with an inline comment.
const std::string kKeptByHand =
    "; Tinkertone settings, kept by hand\n"
    "# a hash comment\n"
    "\n"
    "[CurrentVersion]\n"
    "path = /old dir   ; where it was started\n"
    "\n"
    "[Audio]\n"
    "backend=jack\n"
    "; block_frames=256\n"
    "block_frames = 512\n"
    "block_frames = 1024\n"
    "\n"
    "; mine, not the program's\n"
    "[Mine]\n"
    "colour=blue\n"
    "\n"
    "[MIDI Learn]\n"
    "cc16=1028\n"
    "; the wheel stays\n"
    "knob=1025\n";

struct EditCase {
  const char* name;
  std::string before;
  const char* section;
  ProfileEdit edit;
  // The text after: before with from replaced by to (to appended when from is empty).
  std::string from;
  std::string to;
};

std::string Expected(const EditCase& c) {
  if (c.from.empty()) return c.before + c.to;
  std::string text = c.before;
  const size_t at = text.find(c.from);
  EXPECT_NE(at, std::string::npos) << c.name << ": the case's from is not in its text";
  return at == std::string::npos ? text : text.replace(at, c.from.size(), c.to);
}

TEST(ProfileText, AnEditChangesOnlyTheLinesOfItsEntry) {
  const std::vector<EditCase> cases = {
      {"a new value keeps the spacing and the comment around it",
       kKeptByHand,
       "CurrentVersion",
       {"path", "/new dir"},
       "path = /old dir ",
       "path = /new dir "},
      {"the same value leaves the text", kKeptByHand, "CurrentVersion", {"path", "/old dir"}, "", ""},
      {"a key given twice changes on its last line, the one read",
       kKeptByHand,
       "Audio",
       {"block_frames", "256"},
       "block_frames = 1024",
       "block_frames = 256"},
      {"a removed key loses every line",
       kKeptByHand,
       "Audio",
       {"block_frames", std::nullopt},
       "block_frames = 512\nblock_frames = 1024\n",
       ""},
      {"a missing key goes after its section's last entry",
       kKeptByHand,
       "Audio",
       {"jack_stream", "lineout"},
       "block_frames = 1024\n",
       "block_frames = 1024\njack_stream=lineout\n"},
      {"a missing key at the end of the text",
       kKeptByHand,
       "MIDI Learn",
       {"cc17", "1041"},
       "",
       "cc17=1041\n"},
      {"a learned controller forgotten",
       kKeptByHand,
       "MIDI Learn",
       {"cc16", std::nullopt},
       "cc16=1028\n",
       ""},
      {"a missing section at the end", kKeptByHand, "MIDI", {"channel", "10"}, "", "\n[MIDI]\nchannel=10\n"},
      {"removing what is not there leaves the text", kKeptByHand, "MIDI", {"channel", std::nullopt}, "", ""},
      {"a value with ; , and outer spaces is quoted",
       kKeptByHand,
       "CurrentVersion",
       {"path", " a;b, c "},
       "path = /old dir ",
       "path = \" a;b, c \" "},
      {"a value with controls, quotes, backslashes, a leading @",
       "[A]\nx=1\n",
       "A",
       {"x",
        "@q\"\\\n\x01"
        "a\t"},
       "x=1",
       "x=@@q\\\"\\\\\\n\\x1\\x61\\t"},
      {"the header as written, %20 and all",
       "[MIDI%20Learn]\ncc1=1017\n",
       "MIDI Learn",
       {"cc2", "1009"},
       "",
       "cc2=1009\n"},
      {"a section given twice grows in its last block",
       "[A]\nx=1\n[B]\ny=1\n[A]\nz=1\n[C]\n",
       "A",
       {"w", "2"},
       "z=1\n",
       "z=1\nw=2\n"},
      {"a last line without a line feed", "[A]\nx=1", "A", {"y", "2"}, "", "\ny=2"},
      {"CR LF lines stay CR LF", "[A]\r\nx=1\r\n", "A", {"y", "2"}, "", "y=2\r\n"},
      {"a CR LF value", "[A]\r\nx=1\r\n", "A", {"x", "2"}, "x=1", "x=2"},
      {"CR LF for a new section", "[A]\r\nx=1\r\n", "B", {"y", "2"}, "", "\r\n[B]\r\ny=2\r\n"},
      {"a file ending in a blank line gets no second", "[A]\nx=1\n\n", "B", {"y", "2"}, "", "[B]\ny=2\n"},
      {"an empty file", "", "CurrentVersion", {"path", "/x"}, "", "[CurrentVersion]\npath=/x\n"},
      {"a typed value is replaced", "[A]\nx=@ByteArray(1)\n", "A", {"x", "1"}, "@ByteArray(1)", "1"},
      {"a name that needs escaping", "", "A", {"a=b;c", "1"}, "", "[A]\na%3Db%3Bc=1\n"},
  };
  for (const EditCase& c : cases) {
    const std::string after = EditProfileText(c.before, c.section, c.edit);
    EXPECT_EQ(after, Expected(c)) << c.name;
    std::vector<std::string> warnings;
    const ProfileEntries entries = ReadProfileText(after, c.section, &warnings);
    std::optional<std::string> read;
    for (const auto& [name, value] : entries) {
      if (name == c.edit.entry) read = value;
    }
    EXPECT_EQ(read, c.edit.value) << c.name << ": read back from\n" << after;
  }
}

TEST(ProfileText, ValuesReadAsTheEarlierStoreWroteThem) {
  struct Case {
    const char* line;
    const char* value;
  };
  const Case cases[] = {
      // as the earlier store wrote them
      {"path=/Synth Tools", "/Synth Tools"},
      {"path=\" lead\"", " lead"},
      {"path=\"a;b\"", "a;b"},
      {"path=\"a,b\"", "a,b"},
      {"path=q\\\"uote", "q\"uote"},
      {"path=back\\\\slash", "back\\slash"},
      {"path=@@at", "@at"},
      {"path=@@ByteArray(x)", "@ByteArray(x)"},
      {"path=caf\xc3\xa9", "caf\xc3\xa9"},
      {"path=tab\\there", "tab\there"},
      {"path=nl\\nx", "nl\nx"},
      {"path=\\x1", "\x01"},
      {"path=\\x1f\\x61",
       "\x1f"
       "a"},
      {"path=\\\\x41", "\\x41"},
      {"path=", ""},
      // as a person may write them
      {"  path  =  spaced value   ", "spaced value"},
      {"path=val ; a comment", "val"},
      {"path=val # not a comment", "val # not a comment"},
      {"path=\\x263a", "\xe2\x98\xba"},
      {"path=\\101", "A"},
      {"path=a\\qb", "ab"},
      {"path=@home", "@home"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    const ProfileEntries entries =
        ReadProfileText(std::string("[CurrentVersion]\n") + c.line + "\n", "CurrentVersion", &warnings);
    ASSERT_EQ(entries.size(), 1u) << c.line;
    EXPECT_EQ(entries[0].first, "path") << c.line;
    EXPECT_EQ(entries[0].second, c.value) << c.line;
    EXPECT_TRUE(warnings.empty()) << c.line << ": " << warnings.front();
  }
  // Names %-escaped, headers with blanks around them.
  std::vector<std::string> warnings;
  EXPECT_EQ(ReadProfileText("[MIDI%20Learn]\nmy%20key=1\n[ MIDI Learn ]\ncc%55=2\n", "MIDI Learn", &warnings),
            (ProfileEntries{{"my key", "1"}, {"ccU", "2"}}));
  EXPECT_EQ(ReadProfileText("[A]\nx=1\n[B]\ny=2\n", "C", &warnings), ProfileEntries{});
  EXPECT_EQ(ReadProfileText("x=0\n;[A]\n[A]\n# y=1\nnot an entry\n=3\nz=4\n", "A", &warnings),
            (ProfileEntries{{"z", "4"}}));
  EXPECT_TRUE(warnings.empty());
}

TEST(ProfileText, AKeyGivenTwiceIsToldAndItsLastLineKept) {
  std::vector<std::string> warnings;
  const ProfileEntries entries = ReadProfileText(
      "[MIDI Learn]\ncc16=1028\ncc17=1041\n[Audio]\ncc16=1\n[MIDI Learn]\ncc16=1017\ncc16=1009\n",
      "MIDI Learn", &warnings);
  EXPECT_EQ(entries, (ProfileEntries{{"cc17", "1041"}, {"cc16", "1009"}}));
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "line 8: [MIDI Learn] cc16: given on lines 2, 7 and 8; the last is kept"});

  // A name that decodes to a line feed is shown escaped: one warning, one line.
  warnings.clear();
  ReadProfileText("[A]\ncc%0A=1\ncc%0A=2\n", "A", &warnings);
  EXPECT_EQ(warnings,
            std::vector<std::string>{"line 3: [A] cc\\x0a: given on lines 2 and 3; the last is kept"});
}

TEST(ProfileText, TypedValuesAreRefusedAndTold) {
  std::vector<std::string> warnings;
  const ProfileEntries entries = ReadProfileText(
      "[Audio]\n"
      "backend=@ByteArray(jack)\n"
      "jack_stream=@Variant(\\0\\0\\0\\x7f)\n"
      "block_frames=\"@ByteArray(512)\"\n"
      "connect_outputs=@Rect(1 2 3 4)\n"
      "kept=@@ByteArray(1)\n"
      "also=@ByteArray\n",
      "Audio", &warnings);
  EXPECT_EQ(entries, (ProfileEntries{{"kept", "@ByteArray(1)"}, {"also", "@ByteArray"}}));
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "line 2: [Audio] backend: a @ByteArray(...) value is not read; ignored",
                          "line 3: [Audio] jack_stream: a @Variant(...) value is not read; ignored",
                          "line 4: [Audio] block_frames: a @ByteArray(...) value is not read; ignored",
                          "line 5: [Audio] connect_outputs: a @Rect(...) value is not read; ignored",
                      }));
}

}  // namespace
