// What the program's MIDI input hears: the values of [MIDI] channel and bend_range,
// the ones refused, the settings file < the environment < the command line, and the
// rules given them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/midi_options.h"
#include "engine/synth_engine.h"

namespace {

TEST(MidiOptions, ValuesTakenAndRefused) {
  struct Case {
    const char* key;
    const char* value;
    bool taken;
    int channel;
    int bendRange;
  };
  const Case kCases[] = {
      {"channel", "omni", true, 0, 2},   {"channel", "1", true, 1, 2},
      {"channel", "16", true, 16, 2},    {"channel", "0", false, 0, 2},
      {"channel", "17", false, 0, 2},    {"channel", "Omni", false, 0, 2},
      {"channel", "-1", false, 0, 2},    {"channel", "", false, 0, 2},
      {"channel", "1x", false, 0, 2},    {"bend_range", "0", true, 0, 0},
      {"bend_range", "48", true, 0, 48}, {"bend_range", "12", true, 0, 12},
      {"bend_range", "49", false, 0, 2}, {"bend_range", "30", true, 0, 30},
      {"bend_range", "-2", false, 0, 2}, {"bend_range", "2.5", false, 0, 2},
      {"bend_range", "", false, 0, 2},   {"velocity", "1", false, 0, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    MidiOptions options;
    std::string error;
    EXPECT_EQ(ApplyMidiOption(&options, c.key, c.value, &error), c.taken);
    EXPECT_EQ(error.empty(), c.taken);
    EXPECT_EQ(options.channel, c.channel);
    EXPECT_EQ(options.bendRange, c.bendRange);
  }
}

TEST(MidiOptions, CommandLineWinsOverTheEnvironmentOverTheFileAndTheRulesTakeThem) {
  char pattern[] = "/tmp/midi_options_XXXXXX";
  const std::string home = mkdtemp(pattern);
  std::filesystem::create_directories(home + "/Org");
  std::ofstream(home + "/Org/App.conf") << "[MIDI]\nchannel=10\nbend_range=12\n";
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  unsetenv("TINKERTONE_MIDI_CHANNEL");
  unsetenv("TINKERTONE_MIDI_BEND_RANGE");
  const std::vector<std::pair<std::string, std::string>> none;

  const MidiOptions defaults = ReadMidiOptions("Nobody", "App", none);
  EXPECT_EQ(defaults.channel, NoteRules::kOmni);
  EXPECT_EQ(defaults.bendRange, 2);
  const MidiOptions fromFile = ReadMidiOptions("Org", "App", none);
  EXPECT_EQ(fromFile.channel, 10);
  EXPECT_EQ(fromFile.bendRange, 12);

  setenv("TINKERTONE_MIDI_CHANNEL", "omni", 1);
  setenv("TINKERTONE_MIDI_BEND_RANGE", "99", 1);  // refused: the file's value stays
  const MidiOptions fromEnvironment = ReadMidiOptions("Org", "App", none);
  EXPECT_EQ(fromEnvironment.channel, NoteRules::kOmni);
  EXPECT_EQ(fromEnvironment.bendRange, 12);

  setenv("TINKERTONE_MIDI_BEND_RANGE", "5", 1);
  const MidiOptions fromCommandLine = ReadMidiOptions("Org", "App", {{"channel", "3"}, {"channel", "7"}});
  EXPECT_EQ(fromCommandLine.channel, 7);  // the last one given
  EXPECT_EQ(fromCommandLine.bendRange, 5);
  EXPECT_EQ(ReadMidiOptions("Org", "App", {{"bend_range", "0"}}).bendRange, 0);

  CSynthEngine engine;
  NoteRules rules(engine);
  ApplyMidiOptions(fromFile, rules);
  EXPECT_EQ(rules.Channel(), 10);
  EXPECT_EQ(rules.BendRange(), 12);
  ApplyMidiOptions(fromCommandLine, rules);
  EXPECT_EQ(rules.Channel(), 7);
  EXPECT_EQ(rules.BendRange(), 5);

  unsetenv("TINKERTONE_MIDI_CHANNEL");
  unsetenv("TINKERTONE_MIDI_BEND_RANGE");
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(home);
}

}  // namespace
