// The status line's words: where the sound goes, the MIDI channel and bend range,
// and where a value came from when not from the settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/sound_status.h"

namespace {

TEST(SoundStatus, OutputWordsAndTheMidiOptionsWithTheirOrigins) {
  EXPECT_EQ(SoundOutputWords(false, false, 48000), "Stopped");
  EXPECT_EQ(SoundOutputWords(true, true, 44100), "JACK, 44100 Hz, direct");
  EXPECT_EQ(SoundOutputWords(true, false, 48000), "Starting");  // no device open yet

  struct Case {
    MidiOptions midi;
    MidiOptionOrigins origins;
    const char* wanted;
  } const cases[] = {
      {{}, {}, "Stopped; MIDI omni, bend range 2 semitones"},
      {{10, 12}, {}, "Stopped; MIDI channel 10, bend range 12 semitones"},
      {{3, 0},
       {"TINKERTONE_MIDI_CHANNEL", "the command line"},
       "Stopped; MIDI channel 3 (from TINKERTONE_MIDI_CHANNEL), bend range 0 semitones (from the command "
       "line)"},
  };
  for (const Case& c : cases) EXPECT_EQ(SoundStatusText("Stopped", c.midi, c.origins), c.wanted);
}

TEST(SoundStatus, OriginsFollowTheOrderTheOptionsAreReadIn) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  unsetenv("TINKERTONE_MIDI_CHANNEL");
  unsetenv("TINKERTONE_MIDI_BEND_RANGE");
  MidiOptionOrigins origins = FindMidiOptionOrigins({});
  EXPECT_EQ(origins.channel, "");
  EXPECT_EQ(origins.bendRange, "");

  setenv("TINKERTONE_MIDI_CHANNEL", "4", 1);
  setenv("TINKERTONE_MIDI_BEND_RANGE", "99", 1);  // refused: the file's value stays in use
  origins = FindMidiOptionOrigins({});
  EXPECT_EQ(origins.channel, "TINKERTONE_MIDI_CHANNEL");
  EXPECT_EQ(origins.bendRange, "");

  origins = FindMidiOptionOrigins(Pairs{{"channel", "5"}, {"bend_range", "7"}});
  EXPECT_EQ(origins.channel, "the command line");
  EXPECT_EQ(origins.bendRange, "the command line");
  unsetenv("TINKERTONE_MIDI_CHANNEL");
  unsetenv("TINKERTONE_MIDI_BEND_RANGE");
}

}  // namespace
