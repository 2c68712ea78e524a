// The program's command line: what each option gives, and the one line that names
// an unknown option, a missing or refused value, or a second file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

bool Parse(std::vector<const char*> arguments, CommandLine* line, std::string* error) {
  arguments.insert(arguments.begin(), "tinkertone");
  return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), line, error);
}

TEST(CommandLine, OptionsTaken) {
  struct Case {
    std::vector<const char*> arguments;
    bool help, version, headless;
    Settings audio, midi;
    std::string file;
  };
  const Case kCases[] = {
      {{}, false, false, false, {}, {}, ""},
      {{"--help"}, true, false, false, {}, {}, ""},
      {{"-h"}, true, false, false, {}, {}, ""},
      {{"--version"}, false, true, false, {}, {}, ""},
      {{"--headless"}, false, false, true, {}, {}, ""},
      {{"--block-frames", "128"}, false, false, false, {{"block_frames", "128"}}, {}, ""},
      {{"--block-frames=64"}, false, false, false, {{"block_frames", "64"}}, {}, ""},
      {{"--jack-stream", "lineout", "--headless"}, false, false, true, {{"jack_stream", "lineout"}}, {}, ""},
      {{"--jack-stream=direct"}, false, false, false, {{"jack_stream", "direct"}}, {}, ""},
      {{"--block-frames", "256", "--block-frames", "512"},
       false,
       false,
       false,
       {{"block_frames", "256"}, {"block_frames", "512"}},
       {},
       ""},
      {{"--midi-channel", "omni"}, false, false, false, {}, {{"channel", "omni"}}, ""},
      {{"--midi-channel=1"}, false, false, false, {}, {{"channel", "1"}}, ""},
      {{"--midi-channel", "16", "--headless"}, false, false, true, {}, {{"channel", "16"}}, ""},
      {{"--bend-range", "0"}, false, false, false, {}, {{"bend_range", "0"}}, ""},
      {{"--bend-range=48", "--jack-stream", "lineout", "--midi-channel", "3"},
       false,
       false,
       false,
       {{"jack_stream", "lineout"}},
       {{"bend_range", "48"}, {"channel", "3"}},
       ""},
      {{"sound.tinkertone"}, false, false, false, {}, {}, "sound.tinkertone"},
      {{"--headless", "/tmp/a b.tinkertone"}, false, false, true, {}, {}, "/tmp/a b.tinkertone"},
      {{"-"}, false, false, false, {}, {}, "-"},
      {{"--", "--help"}, false, false, false, {}, {}, "--help"},
      {{"--", "-h"}, false, false, false, {}, {}, "-h"},
  };
  for (const Case& c : kCases) {
    std::string trace;
    for (const char* a : c.arguments) trace += std::string(" ") + a;
    SCOPED_TRACE(trace);
    CommandLine line;
    line.headless = true;  // parsing starts afresh
    std::string error;
    ASSERT_TRUE(Parse(c.arguments, &line, &error)) << error;
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.headless, c.headless);
    EXPECT_EQ(line.audioSettings, c.audio);
    EXPECT_EQ(line.midiSettings, c.midi);
    EXPECT_EQ(line.presetFile, c.file);
    EXPECT_TRUE(error.empty());
  }
}

TEST(CommandLine, RefusedWithOneLineNamingIt) {
  struct Case {
    std::vector<const char*> arguments;
    const char* named;  // what the line must contain
  };
  const Case kCases[] = {
      {{"--bogus"}, "'--bogus'"},
      {{"-H"}, "'-H'"},
      {{"-h=x"}, "-h takes no value"},
      {{"-platform", "xcb"}, "'-platform'"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--help=x"}, "--help takes no value"},
      {{"--block-frames"}, "--block-frames needs a value"},
      {{"--block-frames", "96"},
       "--block-frames: block frames must be a power of two from 64 to 2048, not '96'"},
      {{"--block-frames=4096"}, "not '4096'"},
      {{"--block-frames="}, "not ''"},
      {{"--jack-stream", "both"}, "--jack-stream: jack_stream must be direct or lineout, not 'both'"},
      {{"--jack-stream"}, "--jack-stream needs a value"},
      {{"--midi-channel", "0"}, "--midi-channel: channel must be omni or 1 to 16, not '0'"},
      {{"--midi-channel=17"}, "not '17'"},
      {{"--midi-channel", "Omni"}, "not 'Omni'"},
      {{"--midi-channel", "1\n7"}, "not '1\\n7'"},
      {{"--midi-channel"}, "--midi-channel needs a value"},
      {{"--bend-range", "49"}, "--bend-range: bend_range must be 0 to 48 semitones, not '49'"},
      {{"--bend-range=-1"}, "not '-1'"},
      {{"--bend-range", ""}, "not ''"},
      {{"--bend-range"}, "--bend-range needs a value"},
      {{"a.tinkertone", "b.tinkertone"}, "'b.tinkertone'"},
      {{""}, "empty file name"},
      {{"--headless", "--block-framesx"}, "'--block-framesx'"},
  };
  for (const Case& c : kCases) {
    std::string trace;
    for (const char* a : c.arguments) trace += std::string(" ") + a;
    SCOPED_TRACE(trace);
    CommandLine line;
    std::string error;
    ASSERT_FALSE(Parse(c.arguments, &line, &error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Every option the parser takes is in the help, and the help names nothing it refuses.
TEST(CommandLine, HelpListsEveryOption) {
  const std::string help = CommandLineHelp();
  for (const char* option : {"--headless", "--block-frames N", "--jack-stream S", "--midi-channel C",
                             "--bend-range N", "-h, --help", "--version"}) {
    EXPECT_NE(help.find(std::string("  ") + option + "  "), std::string::npos) << option;
  }
  size_t at = 0;
  while ((at = help.find("\n  -", at)) != std::string::npos) {
    at += 3;
    const std::string option = help.substr(at, help.find_first_of(" ,\n", at) - at);
    CommandLine line;
    std::string error;
    std::vector<const char*> arguments = {option.c_str()};
    if (option == "--block-frames") arguments.push_back("2048");
    if (option == "--jack-stream") arguments.push_back("lineout");
    if (option == "--midi-channel") arguments.push_back("10");
    if (option == "--bend-range") arguments.push_back("12");
    EXPECT_TRUE(Parse(arguments, &line, &error)) << option << ": " << error;
  }
}

}  // namespace
