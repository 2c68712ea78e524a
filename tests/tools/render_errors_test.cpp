// Bad input is refused before anything is created: exit 2, one line naming the
// item and what is accepted, no file created and an existing one untouched. A
// file that cannot be created or written: exit 1 with the system's reason, and
// nothing left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/parameters.h"
#include "tests/support/tool_process.h"

namespace {

struct BadInputCase {
  const char* args;
  const char* named;     // the item as the message must name it
  const char* accepted;  // part of what the message says is accepted
};

class RenderBadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(RenderBadInput, IsRefusedWithoutTouchingAnyFile) {
  const BadInputCase& c = GetParam();
  for (const bool targetExists : {false, true}) {
    SCOPED_TRACE(targetExists ? "target exists" : "no target");
    TempDir dir;
    const std::string previous = "an earlier render";
    if (targetExists) WriteFileBytes(dir.File("out.wav"), previous);
    std::vector<std::string> args{"-o", "out.wav"};
    for (const std::string& w : Words(c.args)) args.push_back(w);
    const ToolRun run = RunTool(args, dir.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.accepted), std::string::npos) << run.err;
    if (targetExists) {
      EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.wav"});
      EXPECT_EQ(ReadFileBytes(dir.File("out.wav")), previous);
    } else {
      EXPECT_TRUE(ListDirectory(dir.Path()).empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, RenderBadInput,
    testing::Values(
        BadInputCase{"osc3.level=1", "osc3.level=1", "unknown setting"},
        BadInputCase{"--blocks 1 bogus=2", "bogus=2", "unknown setting"},
        BadInputCase{"osc1.level=abc", "osc1.level=abc", "a finite decimal number"},
        BadInputCase{"osc1.level=0.5x", "osc1.level=0.5x", "a finite decimal number"},
        BadInputCase{"osc1.level=", "osc1.level=", "a finite decimal number"},
        BadInputCase{"volume=0x10", "volume=0x10", "a finite decimal number"},
        BadInputCase{"volume=nan", "volume=nan", "not a finite number"},
        BadInputCase{"lfo.rate=-inf", "lfo.rate=-inf", "not a finite number"},
        BadInputCase{"volume=1e39", "volume=1e39", "out of range"},
        // Beyond the decimal limit the engine can render NaN and infinity.
        BadInputCase{"--format f32 lfo.rate=3e38 lfo.destination=amplitude osc1.level=1 volume=1 --seconds 1",
                     "lfo.rate=3e38",
                     "out of range; expected a finite decimal number from -1000000 to 1000000"},
        BadInputCase{"--start engine osc1.level=1 volume=3.4e38", "volume=3.4e38", "out of range"},
        BadInputCase{"osc1.waveform=triangle frequency=1000000 volume=1e35", "volume=1e35", "out of range"},
        BadInputCase{"osc2.pan=-1000000.5", "osc2.pan=-1000000.5", "from -1000000 to 1000000"},
        BadInputCase{"osc1.pwm-rate=1000001", "osc1.pwm-rate=1000001", "from -1000000 to 1000000"},
        BadInputCase{"frequency=1000001", "frequency=1000001", "from -1000000 to 1000000"},
        BadInputCase{"detune=-1000001", "detune=-1000001", "from -1000000 to 1000000"},
        BadInputCase{"frequency=99999999999999999999999", "frequency=99999999999999999999999",
                     "out of range"},
        BadInputCase{"frequency=440.5", "frequency=440.5", "an integer"},
        BadInputCase{"gate=1.0", "gate=1.0", "an integer"},
        BadInputCase{"note=60", "note=60", "NOTE,VELOCITY"},
        BadInputCase{"note=60,2000000", "note=60,2000000", "NOTE,VELOCITY"},
        BadInputCase{"note-on=60", "note-on=60", "A:B, two integers from 0 to 127"},
        BadInputCase{"note-on=128:1", "note-on=128:1", "A:B, two integers from 0 to 127"},
        BadInputCase{"note-on=60:-1", "note-on=60:-1", "A:B, two integers from 0 to 127"},
        BadInputCase{"note-off=60:0", "note-off=60:0", "an integer from 0 to 127"},
        BadInputCase{"bend=16384", "bend=16384", "from 0 to 16383"},
        BadInputCase{"cc=7,90", "cc=7,90", "A:B, two integers from 0 to 127"},
        BadInputCase{"midi.channel=0", "midi.channel=0", "omni or an integer from 1 to 16"},
        BadInputCase{"midi.channel=17", "midi.channel=17", "omni or an integer from 1 to 16"},
        BadInputCase{"midi.channel=all", "midi.channel=all", "omni or an integer from 1 to 16"},
        BadInputCase{"midi.bend-range=49", "midi.bend-range=49", "an integer from 0 to 48"},
        BadInputCase{"midi.bend-range=-1", "midi.bend-range=-1", "an integer from 0 to 48"},
        BadInputCase{"osc1.waveform=square", "osc1.waveform=square",
                     "sine, sawtooth, triangle, pulse, pwm, noise"},
        BadInputCase{"lfo.waveform=triangle", "lfo.waveform=triangle", "ramp-up, ramp-down, sample-hold"},
        BadInputCase{"lfo.destination=pitch", "lfo.destination=pitch", "none, amplitude, frequency"},
        BadInputCase{"sample-rate=999", "sample-rate=999", "from 1000 to 192000"},
        BadInputCase{"sample-rate=192001", "sample-rate=192001", "from 1000 to 192000"},
        BadInputCase{"--frames 0", "--frames 0", "from 1 to 65536"},
        BadInputCase{"--frames 65537", "--frames 65537", "from 1 to 65536"},
        BadInputCase{"--blocks -1", "--blocks -1", "from 0 to 1000000"},
        BadInputCase{"--seconds -0.5", "--seconds -0.5", "0 or more"},
        BadInputCase{"--seconds nan", "--seconds nan", "not a finite number"},
        BadInputCase{"--format u9", "--format u9", "u8, s16 or f32"},
        BadInputCase{"--start cold", "--start cold", "panel or engine"},
        BadInputCase{"--seed -1", "--seed -1", "from 0 to 4294967295"},
        BadInputCase{"--blocks", "--blocks", "missing its value"},
        BadInputCase{"--frames 64 --at 64 note-on=60:100", "--at 64", "past the block's last frame, 63"},
        BadInputCase{"--at 65536", "--at 65536", "from 0 to 65535"},
        BadInputCase{"--at 10 cc=1:2 --at 9 cc=1:3 --blocks 1", "--at 9", "before the frame of the --at 10"},
        BadInputCase{"--at 5 sample-rate=48000 --blocks 1", "sample-rate=48000",
                     "before the first rendered block"},
        BadInputCase{"--loud", "--loud", "unknown option"},
        // A WAVE file has one rate and a 4 GiB limit.
        BadInputCase{"--blocks 1 sample-rate=44100", "sample-rate=44100", "before the first rendered block"},
        BadInputCase{"--format f32 --frames 65536 --blocks 9000", "--blocks 9000", "4 GiB"}));

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Every row of the table, the voice pool's included: no number at all is refused as
// for every setting, while a number outside the row's range reaches its setter,
// which clamps it.
TEST(RenderSoundSettings, EveryRowRefusesNaNAndInfinityAndPassesOutOfRangeValuesOn) {
  for (const SoundParameter& row : SoundParameters()) {
    SCOPED_TRACE(row.key);
    const std::string key = std::string(row.key) + "=";
    for (const char* value : {"nan", "inf", "-inf"}) {
      TempDir dir;
      const ToolRun run = RunTool({"-o", "out.wav", "--blocks", "1", key + value}, dir.Path());
      EXPECT_EQ(run.exitCode, 2) << value;
      EXPECT_NE(run.err.find(key + value), std::string::npos) << run.err;
      EXPECT_TRUE(ListDirectory(dir.Path()).empty()) << value;
    }
    const double span = row.maximum - row.minimum;
    for (const double value : {row.minimum - span, row.maximum + span}) {
      TempDir dir;
      const ToolRun run = RunTool({"-o", "out.wav", "--blocks", "1", key + Number(value)}, dir.Path());
      EXPECT_EQ(run.exitCode, 0) << value << ": " << run.err;
    }
  }
}

void ExpectCannotCreate(const ToolRun& run, int error) {
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("ERROR: Cannot create audio output file!", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(std::strerror(error)), std::string::npos) << run.err;
}

TEST(RenderCannotCreate, ReportsTheSystemReasonAndLeavesNothing) {
  TempDir dir;
  WriteFileBytes(dir.File("plain"), "x");
  std::filesystem::create_directory(dir.File("taken.wav"));
  ExpectCannotCreate(RunTool({"-o", "missing/out.wav", "--blocks", "1"}, dir.Path()), ENOENT);
  ExpectCannotCreate(RunTool({"-o", "plain/out.wav", "--blocks", "1"}, dir.Path()), ENOTDIR);
  // A directory is refused before anything is rendered.
  ExpectCannotCreate(RunTool({"-o", "taken.wav", "--blocks", "2"}, dir.Path()), EISDIR);
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"plain", "taken.wav"}));
  EXPECT_TRUE(ListDirectory(dir.File("taken.wav")).empty());
  // A stream that cannot be written is a failure too, not a success.
  ExpectCannotCreate(RunTool({"-o", "-", "--blocks", "2"}, dir.Path(), "/dev/full"), ENOSPC);
}

TEST(RenderCannotCreate, ReplacesAnExistingFileOnlyWhenComplete) {
  TempDir dir;
  WriteFileBytes(dir.File("out.wav"), "an earlier render");
  const ToolRun run = RunTool({"-o", "out.wav", "--blocks", "2"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("out.wav")).size(), 44u + 2 * 2048 * 2);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.wav"});
}

}  // namespace
