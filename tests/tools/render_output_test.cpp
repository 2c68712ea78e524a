// tinkertone-render's output against the engine called directly: every format
// holds exactly what Render produced (f32) or its conversion (u8, s16), settings
// land between blocks or, after --at, inside one, and the header agrees with sox.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"
#include "tests/tools/reference_render.h"

namespace {

// Runs the render tool as a child process and checks the wave files it writes. For the
// parameterized test, an item string and a lambda state the same render twice: the lambda drives a
// ReferenceRender once, then the tool runs once per sample format and its data bytes must match. A
// lambda has to make its calls in the order of the items, because a block takes the settings in
// force when it is rendered. The later tests use no reference; they check data length, streaming
// to standard output, sample range and what sox reads from the header.
constexpr uint32_t kSeed = 5;

// The item string and the lambda must be changed together. A case that differs in only one of them
// fails on data size or content.
struct OutputCase {
  const char* name;
  const char* args;
  // Block length for the reference only. The tool never receives it from here, so a case with a
  // length other than 2048 also needs --frames in its items.
  int frames;
  // False in the cases whose items hold --start engine, true in the others; the two have to agree.
  bool panelStart;
  int sampleRate;  // the header's
  std::function<void(ReferenceRender&)> direct;
};

class RenderOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(RenderOutput, EachFormatHoldsWhatRenderProduced) {
  const OutputCase& c = GetParam();
  ReferenceRender reference(c.frames, kSeed, c.panelStart);
  c.direct(reference);
  // The rows refer to the strings inside the reference render, so one direct render serves all
  // three formats. In a wave header, tag 3 is IEEE float and tag 1 is integer PCM.
  const struct {
    const char* format;
    const std::string& data;
    int tag, bits;
  } formats[] = {{"f32", reference.f32, 3, 32}, {"u8", reference.u8, 1, 8}, {"s16", reference.s16, 1, 16}};
  // An empty reference would equal an empty data chunk, and the comparison below would pass
  // without having compared a sample.
  ASSERT_FALSE(reference.f32.empty());
  for (const auto& f : formats) {
    SCOPED_TRACE(f.format);
    // A new folder for each format, so an out.wav from the previous pass can't be read in place of
    // this one.
    TempDir dir;
    std::vector<std::string> args{"--seed", std::to_string(kSeed), "--format", f.format, "-o", "out.wav"};
    for (const std::string& w : Words(c.args)) args.push_back(w);
    const ToolRun run = RunTool(args, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Holds for the out-of-range case too: the tool has to pass such values on without a message.
    EXPECT_EQ(run.err, "");
    const WaveContents w = ParseWave(ReadFileBytes(dir.File("out.wav")));
    ASSERT_TRUE(w.valid) << w.problem;
    EXPECT_EQ(w.formatTag, f.tag);
    EXPECT_EQ(w.bitsPerSample, f.bits);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.sampleRate, uint32_t(c.sampleRate));
    EXPECT_EQ(w.data.size(), f.data.size());
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not the binary
    // data of both sides.
    EXPECT_TRUE(w.data == f.data) << "the data differs from the direct render";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, RenderOutput,
    testing::Values(
        OutputCase{"PanelStart", "--blocks 3", 2048, true, 22050, [](ReferenceRender& r) { r.Blocks(3); }},
        OutputCase{"SettingsApplyFromTheNextBlock",
                   "--blocks 1 volume=0 osc1.waveform=sine --blocks 2 detune=-7 --blocks 1", 2048, true,
                   22050,
                   [](ReferenceRender& r) {
                     r.Blocks(1);
                     r.Engine().SetVolume(0.0f);
                     // Items count oscillators from 1 and the engine from 0, so osc1 is index 0
                     // and osc2 is index 1. Sine is waveform code 0.
                     r.Engine().SetOscWaveform(0, 0);
                     r.Blocks(2);
                     // Reaches only the fourth block. The second and third already have volume 0
                     // and the sine waveform.
                     r.Engine().SetDetune(-7);
                     r.Blocks(1);
                   }},
        OutputCase{"FreshEngineWithANote",
                   "--start engine note=60,100 osc1.level=1 osc2.level=0.25 --blocks 2", 2048, false, 22050,
                   [](ReferenceRender& r) {
                     r.Engine().NoteOn(60, 100);
                     r.Engine().SetOscLevel(0, 1.0f);
                     r.Engine().SetOscLevel(1, 0.25f);
                     r.Blocks(2);
                   }},
        OutputCase{"SeededNoiseAndSampleAndHold",
                   "osc1.waveform=noise osc2.waveform=pulse osc2.pulse-width=0.3 lfo.waveform=sample-hold "
                   "lfo.destination=amplitude lfo.rate=7.5 lfo.depth=0.8 --blocks 3",
                   2048, true, 22050,
                   [](ReferenceRender& r) {
                     // The names in the items stand for these codes: noise 5, pulse 3, sample-hold
                     // 4, and amplitude 1 as the LFO destination.
                     r.Engine().SetOscWaveform(0, 5);
                     r.Engine().SetOscWaveform(1, 3);
                     // Going through double rounds twice, which for some decimals may differ in
                     // the last bit from an f literal, and one bit is enough to fail the byte
                     // comparison. Values such as 0.25 or 1.5 are exact either way, so they are
                     // written as f literals.
                     r.Engine().SetOscPulseWidth(1, static_cast<float>(0.3));
                     r.Engine().SetLfoWaveform(4);
                     r.Engine().SetLfoDestination(1);
                     r.Engine().SetLfoRate(static_cast<float>(7.5));
                     r.Engine().SetLfoDepth(static_cast<float>(0.8));
                     r.Blocks(3);
                   }},
        // Decimals are the nearest double rounded to float, as the panel converts.
        OutputCase{
            "DecimalsAndCodes",
            "osc2.pwm-rate=0.41 osc1.pwm-depth=0.33 osc1.pan=-0.2 lfo.destination=frequency lfo.rate=3.3 "
            "lfo.depth=1e-1 lfo.waveform=ramp-down osc2.waveform=2 --blocks 2",
            2048, true, 22050,
            [](ReferenceRender& r) {
              r.Engine().SetOscPwmRate(1, static_cast<float>(0.41));
              r.Engine().SetOscPwmDepth(0, static_cast<float>(0.33));
              r.Engine().SetOscPan(0, static_cast<float>(-0.2));
              r.Engine().SetLfoDestination(2);
              r.Engine().SetLfoRate(static_cast<float>(3.3));
              // The item spells this 1e-1, which parses to the same double as 0.1.
              r.Engine().SetLfoDepth(static_cast<float>(0.1));
              r.Engine().SetLfoWaveform(3);
              // Here the item gives the bare code 2 in place of a waveform name.
              r.Engine().SetOscWaveform(1, 2);
              r.Blocks(2);
            }},
        // Values the engine clamps reach it unchanged, and its clamps apply.
        OutputCase{"OutOfRangeValuesReachTheEngine",
                   "osc1.level=1.5 frequency=3 volume=1.7 osc2.waveform=9 gate=0 --blocks 2", 2048, true,
                   22050,
                   [](ReferenceRender& r) {
                     r.Engine().SetOscLevel(0, 1.5f);
                     r.Engine().SetFrequency(3);
                     r.Engine().SetVolume(static_cast<float>(1.7));
                     r.Engine().SetOscWaveform(1, 9);
                     r.Engine().SetGate(0);
                     r.Blocks(2);
                   }},
        // Each note item is one MIDI message through the note rules; these are the engine
        // calls the rules make for them. The start-up note is not one the rules hold, so
        // releasing 69 changes nothing.
        OutputCase{"NoteItemsMakeTheNoteRulesEngineCalls",
                   "note-off=69 --blocks 1 note-on=57:100 --blocks 1 note-on=64:90 --blocks 1 note-off=64 "
                   "--blocks 1 bend=12288 --blocks 1 cc=7:90 cc=1:64 --blocks 1 note-on=57:0 --blocks 1",
                   2048, true, 22050,
                   [](ReferenceRender& r) {
                     r.Blocks(1);
                     r.Engine().NoteOn(57, 100);
                     r.Blocks(1);
                     r.Engine().NoteOn(64, 90);
                     r.Blocks(1);
                     // The velocity is the 100 that note 57 was struck with, not the 90 of the
                     // note just released.
                     r.Engine().NoteOn(57, 100);  // legato back to the held note
                     r.Blocks(1);
                     // A bend of 12288 is 4096 above the centre 8192, half of the upward travel,
                     // so one semitone means a range of two. 220 Hz raised by a semitone is
                     // 233.08.
                     r.Engine().SetFrequency(233);  // one semitone above 220 Hz, truncated
                     r.Blocks(1);
                     // The held note's velocity times controller 7: 100/127 x 90/127 is about
                     // 0.558. The controller's factor is narrowed to float before the
                     // multiplication, and the product again after it; another order of rounding
                     // could change the last bit.
                     r.Engine().SetVolume(static_cast<float>(100 / 127.0 * static_cast<float>(90 / 127.0)));
                     r.Engine().SetLfoDepth(static_cast<float>(64 / 127.0));
                     r.Blocks(1);
                     // A note-on with velocity 0 counts as a note-off, and 57 was the last note
                     // held.
                     r.Engine().NoteOff();
                     r.Blocks(1);
                   }},
        OutputCase{"NoteItemsOnAFreshEngine",
                   "--start engine osc1.level=1 cc=7:64 note-on=81:127 --blocks 2 cc=121:0 --blocks 1", 2048,
                   false, 22050,
                   [](ReferenceRender& r) {
                     r.Engine().SetOscLevel(0, 1.0f);
                     r.Engine().NoteOn(81, 127);
                     // Controller 7 came before the note, yet its value applies to it: 127/127 x
                     // 64/127, about 0.504.
                     r.Engine().SetVolume(static_cast<float>(127 / 127.0 * static_cast<float>(64 / 127.0)));
                     r.Blocks(2);
                     // The reference expects cc=121:0 to end the held note and to change nothing
                     // else.
                     r.Engine().NoteOff();
                     r.Blocks(1);
                   }},
        // --at F splits the next block at frame F, as a MIDI event splits a JACK period;
        // --at 0 is the same as no --at, and the frames apply to one block only.
        OutputCase{"AtSplitsTheNextBlock",
                   "--frames 64 --blocks 1 --at 21 note-on=60:100 osc2.level=0.75 --blocks 2 --at 0 "
                   "note-off=60 --blocks 1 --at 63 note-on=72:50 --blocks 1",
                   64, true, 22050,
                   [](ReferenceRender& r) {
                     r.Blocks(1);
                     // The two blocks asked for after --at 21 become this split one and a whole
                     // one. Both items land at frame 21, so the last 43 of the 64 frames have the
                     // new note and level.
                     r.SplitBlock(21, [&] {
                       r.Engine().NoteOn(60, 100);
                       r.Engine().SetOscLevel(1, 0.75f);
                     });
                     r.Blocks(1);
                     r.Engine().NoteOff();
                     r.Blocks(1);
                     // Frame 63 is the last of the block, so the new note gets a single frame.
                     r.SplitBlock(63, [&] { r.Engine().NoteOn(72, 50); });
                   }},
        // What the rules hear: a wider bend, a channel that note items on channel 1 do not
        // reach (choosing it ends the held note), omni again, and a bend range of 0.
        OutputCase{"MidiChannelAndBendRange",
                   "midi.bend-range=12 note-on=57:100 bend=16383 --blocks 1 midi.channel=2 --blocks 1 "
                   "note-on=60:100 --blocks 1 midi.channel=omni note-on=62:80 --blocks 1 midi.bend-range=0 "
                   "--blocks 1",
                   2048, true, 22050,
                   [](ReferenceRender& r) {
                     r.Engine().NoteOn(57, 100);
                     // That is 439.96 Hz, which truncates to 439 and not to the octave's 440.
                     r.Engine().SetFrequency(439);  // 12 x 8191/8192 semitones above 220 Hz
                     r.Blocks(1);
                     r.Engine().NoteOff();
                     // One block after the channel change, and one after the note-on for 60, which
                     // goes unheard.
                     r.Blocks(2);
                     r.Engine().NoteOn(62, 80);
                     // The bend outlasts the channel changes: note 62 is 293.66 Hz, and almost an
                     // octave higher gives 587.28.
                     r.Engine().SetFrequency(587);
                     r.Blocks(1);
                     r.Engine().SetFrequency(293);  // the note's own pitch
                     r.Blocks(1);
                   }},
        OutputCase{"OtherBlockLengthAndRate",
                   "--frames 1000 sample-rate=48000 --seconds 0.05 frequency=880 --blocks 1", 1000, true,
                   48000,
                   [](ReferenceRender& r) {
                     // Has to come before the blocks, since the length in seconds is converted at
                     // the new rate: 2400 frames, or 2.4 blocks, become 3.
                     r.Engine().SetSampleRate(48000);
                     r.Blocks(3);  // ceil(0.05 * 48000 / 1000)
                     r.Engine().SetFrequency(880);
                     r.Blocks(1);
                   }}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// ceil(S x rate / frames) blocks, and 5 seconds when no item gives a length.
TEST(RenderLength, SecondsBecomeWholeBlocks) {
  const struct {
    const char* args;
    int frames;
    // Each --seconds item is rounded up by itself: in the last case 0.1 s is 1.08 blocks and gives
    // 2. An exact quotient must not gain a block, and --seconds 0 counts as a length, so the
    // default 5 s does not apply.
    size_t blocks;
  } cases[] = {
      {"--seconds 1", 2048, 11},                 // 10.77
      {"--frames 2205 --seconds 1", 2205, 10},   // exactly 10
      {"--frames 1000 --seconds 0.1", 1000, 3},  // 2.205
      {"osc1.level=0.7", 2048, 54},              // the default 5 s: 53.83
      {"--seconds 0", 2048, 0},
      {"sample-rate=8000 --frames 800 --seconds 0.25", 800, 3},  // 2.5
      {"--blocks 2 --seconds 0.1 --blocks 1", 2048, 5},          // 2 + 2 + 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    std::vector<std::string> args{"-o", "out.wav"};
    for (const std::string& w : Words(c.args)) args.push_back(w);
    const ToolRun run = RunTool(args, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const WaveContents w = ParseWave(ReadFileBytes(dir.File("out.wav")));
    ASSERT_TRUE(w.valid) << w.problem;
    // The 2 is two channels of one byte each, so the test also relies on 8-bit being the format
    // when none is named: 11 blocks of 2048 frames make 45056 bytes.
    EXPECT_EQ(w.data.size(), c.blocks * size_t(c.frames) * 2);
  }
}

TEST(RenderOutputStream, StandardOutputHoldsTheSameCompleteFile) {
  for (const char* format : {"u8", "f32"}) {
    SCOPED_TRACE(format);
    TempDir dir;
    // The fixed seed gives both runs the same noise, which lets two separate renders be compared
    // byte for byte.
    const std::vector<std::string> items{"--seed",   "3", "--format", format, "osc1.waveform=noise",
                                         "--blocks", "3"};
    std::vector<std::string> toFile{"-o", "file.wav"}, toStream{"-o", "-"};
    toFile.insert(toFile.end(), items.begin(), items.end());
    toStream.insert(toStream.end(), items.begin(), items.end());
    ASSERT_EQ(RunTool(toFile, dir.Path()).exitCode, 0);
    const ToolRun streamed = RunTool(toStream, dir.Path(), dir.File("stream.wav"));
    ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
    const std::string bytes = ReadFileBytes(dir.File("stream.wav"));
    EXPECT_TRUE(ParseWave(bytes).valid) << ParseWave(bytes).problem;
    EXPECT_TRUE(bytes == ReadFileBytes(dir.File("file.wav")));
    // Streaming must leave nothing else behind, neither a temporary file nor one named "-".
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"file.wav", "stream.wav"}));
  }
}

// At the decimal limit, the commands that beyond it wrote NaN render only samples within -1..1.
TEST(RenderAtTheDecimalLimit, EverySampleIsWithinOne) {
  for (const char* items :
       {"lfo.rate=1000000 lfo.destination=amplitude osc1.level=1 volume=1 --seconds 1",
        "--start engine osc1.level=1 volume=1000000 --seconds 1",
        "osc1.waveform=triangle frequency=1000000 volume=1000000 osc1.pan=1 --seconds 1",
        "sample-rate=1000 osc1.waveform=sawtooth osc2.waveform=sine lfo.waveform=ramp-up lfo.rate=1000000 "
        "lfo.depth=1 lfo.destination=frequency volume=-1000000 osc1.pan=-1000000 osc2.pan=1 --seconds 10"}) {
    SCOPED_TRACE(items);
    TempDir dir;
    // Float output is needed here, as the integer formats can't hold a NaN or a value beyond full
    // scale.
    std::vector<std::string> args{"--format", "f32", "--quiet", "-o", "out.wav"};
    for (const std::string& w : Words(items)) args.push_back(w);
    const ToolRun run = RunTool(args, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const WaveContents w = ParseWave(ReadFileBytes(dir.File("out.wav")));
    ASSERT_TRUE(w.valid) << w.problem;
    const std::vector<float> samples = FloatSamples(w);
    ASSERT_FALSE(samples.empty());
    size_t outside = 0;
    // Written as a negated <= because comparisons with NaN are false: fabs(s) > 1 would let a NaN
    // through, while this counts it as outside.
    for (const float s : samples) outside += !(std::fabs(s) <= 1.0f);
    EXPECT_EQ(outside, 0u);
  }
}

// Strips only trailing newlines and spaces, so the output can be compared with a bare word or
// number.
std::string Shell(const std::string& command) {
  std::string out = CommandOutput(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST(RenderOutputHeader, SoxAgreesOnRateChannelsWidthAndLength) {
  // A missing sox fails the test here instead of skipping it, before the comparisons below could
  // fail with empty strings.
  ASSERT_EQ(std::system("sox --version >/dev/null 2>&1"), 0)
      << "sox is missing: install the test dependencies with scripts/install-deps.sh test";
  const struct {
    const char* format;
    const char* bits;
    const char* encoding;
  } cases[] = {{"u8", "8", "Unsigned Integer PCM"},
               {"s16", "16", "Signed Integer PCM"},
               {"f32", "32", "Floating Point PCM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    TempDir dir;
    const ToolRun run = RunTool(
        {"-o", "out.wav", "--format", c.format, "--frames", "1000", "sample-rate=32000", "--blocks", "7"},
        dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string file = dir.File("out.wav");
    EXPECT_EQ(Shell("sox --i -r " + file), "32000");
    EXPECT_EQ(Shell("sox --i -c " + file), "2");
    EXPECT_EQ(Shell("sox --i -b " + file), c.bits);
    // sox counts samples per channel here: 7 blocks of 1000 frames.
    EXPECT_EQ(Shell("sox --i -s " + file), "7000");
    EXPECT_EQ(Shell("sox --i -e " + file), c.encoding);
    // sox reads the whole data chunk without complaint.
    EXPECT_EQ(Shell("sox " + file + " -n stat 2>&1 | grep 'Samples read' | tr -s ' '"),
              "Samples read: 14000");
  }
}

}  // namespace
