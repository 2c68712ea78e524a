// The plugin in a real console host: jalv on a dummy JACK server of the test's own,
// notes from jack_midiseq, both outputs recorded by jack_rec. Pitches within 1 Hz of
// the engine's truncated frequencies, onsets as jack_midiseq schedules them, and a
// control changed through jalv's console heard in the next recording, then a
// factory preset loaded with the console's preset command.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "plugin/plugin_uri.h"
#include "tests/support/child_process.h"
#include "tests/support/pitch.h"
#include "tests/support/scratch_files.h"
#include "tests/support/sound_capture.h"

namespace {

constexpr int kRate = 48000;
constexpr int kLoop = 48000;  // jack_midiseq: A4 at 0 and E5 at 24000, 12000 frames each
constexpr int kNoteLength = 12000;
constexpr int kSecondNote = 24000;

// Output goes to `log`, added to it, standard error as well.
ChildSetup LoggedTo(const std::string& log, bool withInput = false,
                    const std::vector<std::string>& extraEnvironment = {}) {
  ChildSetup setup;
  setup.stdoutPath = setup.stderrPath = log;
  setup.appendOutput = true;
  setup.withInput = withInput;
  setup.environment = extraEnvironment;
  return setup;
}

// Polls jack_lsp until every port is there; bounded as a failure guard.
bool WaitForPorts(const std::vector<std::string>& ports) {
  for (int i = 0; i < 300; ++i) {
    const std::string listed = CommandOutput("jack_lsp 2>/dev/null");
    if (std::all_of(ports.begin(), ports.end(),
                    [&](const std::string& p) { return listed.find(p + "\n") != std::string::npos; }))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Polls the console host's log until it holds `text`: jalv prints a control's new value
// once it has taken it, and a preset's values once it has applied it (its sound
// paused meanwhile); it runs line-buffered so that the lines reach the log at once.
// Bounded as a failure guard.
bool WaitForLogLine(const std::string& log, const std::string& text) {
  for (int i = 0; i < 300; ++i) {
    if (ReadFileBytes(log).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// First frame at or after `from` where either channel leaves digital silence.
long FirstSound(const WavData& wav, size_t from) {
  for (size_t f = from; f < wav.Frames(); ++f) {
    if (wav.samples[2 * f] != 0.0f || wav.samples[2 * f + 1] != 0.0f) return static_cast<long>(f);
  }
  return -1;
}

std::vector<float> Channel(const WavData& wav, int channel) {
  std::vector<float> out(wav.Frames());
  for (size_t f = 0; f < out.size(); ++f) out[f] = wav.samples[2 * f + channel];
  return out;
}

// Every frame where sound begins after a silence. A note already sounding when the
// recording began has no onset: its start and part of it are not in the recording.
std::vector<long> Onsets(const WavData& wav) {
  std::vector<long> onsets;
  long at = FirstSound(wav, 0);
  while (at >= 0) {
    if (at > 0) onsets.push_back(at);
    size_t f = static_cast<size_t>(at);
    // Past this note and the silence after it: the next sound is the next note.
    size_t quiet = 0;
    while (f < wav.Frames() && quiet < 2000) {
      quiet = (wav.samples[2 * f] == 0.0f && wav.samples[2 * f + 1] == 0.0f) ? quiet + 1 : 0;
      ++f;
    }
    at = FirstSound(wav, f);
  }
  return onsets;
}

double Peak(const std::vector<float>& x, size_t begin, size_t end) {
  double peak = 0;
  for (size_t i = begin; i < end && i < x.size(); ++i) peak = std::max(peak, std::fabs(double(x[i])));
  return peak;
}

class JackSession : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"jack_lsp", "jack_connect", "jack_midiseq", "jack_rec", "jalv"}) {
      ASSERT_EQ(std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()), 0)
          << tool << " is missing: install the test dependencies with scripts/install-deps.sh test";
    }
    setenv("LV2_PATH", TINKERTONE_LV2_PATH ":/usr/lib/lv2", 1);
    // The server is the private JACK wrapper's; its command prints the server's name
    // and waits for the end of its input, so the server ends with this test's child,
    // or with this test, however it ends.
    ASSERT_TRUE(m_jack.Start({"bash", WITH_PRIVATE_JACK, "--rate", std::to_string(kRate), "sh", "-c",
                              "echo \"$JACK_DEFAULT_SERVER\"; exec cat >/dev/null"},
                             LoggedTo(m_dir.File("jack.log"), true)));
    std::string log;
    for (int i = 0; i < 1200 && log.find('\n') == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      log = ReadFileBytes(m_dir.File("jack.log"));
    }
    ASSERT_EQ(log.rfind("tinkertone-", 0), 0u) << log;
    m_server = log.substr(0, log.find('\n'));
    setenv("JACK_DEFAULT_SERVER", m_server.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
  }
  void TearDown() override {
    unsetenv("JACK_DEFAULT_SERVER");
    unsetenv("LV2_PATH");
  }

  // Records both plugin outputs for `seconds` into `name`.
  WavData Record(const std::string& name, int seconds) {
    WavData wav;
    ChildProcess rec;
    const std::string path = m_dir.File(name);
    EXPECT_TRUE(
        rec.Start({"jack_rec", "-f", path, "-d", std::to_string(seconds), "-b", "32", "tt:out_1", "tt:out_2"},
                  LoggedTo(m_dir.File("jack_rec.log"))));
    EXPECT_EQ(rec.WaitFor(std::chrono::seconds(seconds + 30)).value_or(-1), 0)
        << ReadFileBytes(m_dir.File("jack_rec.log"));
    std::string why;
    EXPECT_TRUE(ReadWavFile(path, &wav, &why)) << why;
    return wav;
  }

  TempDir m_dir;
  std::string m_server;
  ChildProcess m_jack;  // declared first of the children, so it is ended last
};

TEST_F(JackSession, JalvPlaysTheNotesAndTakesAControl) {
  ChildProcess jalv, sequencer;
  // A sanitizer build of the plugin needs its runtime in jalv; jalv's own leaks are
  // not the plugin's (the lilv host checks the plugin's).
  std::vector<std::string> sanitizerEnvironment;
  if (std::string(SANITIZER_RUNTIME) != "") {
    sanitizerEnvironment = {"LD_PRELOAD=" SANITIZER_RUNTIME, "ASAN_OPTIONS=detect_leaks=0"};
  }
  ASSERT_TRUE(jalv.Start(
      {"stdbuf", "-oL", "jalv", "-n", "tt", "-c", "osc1_waveform=0", "-c", "osc2_waveform=0", kPluginUri},
      LoggedTo(m_dir.File("jalv.log"), true, sanitizerEnvironment)));
  ASSERT_TRUE(WaitForPorts({"tt:midi_in", "tt:out_1", "tt:out_2"})) << ReadFileBytes(m_dir.File("jalv.log"));
  ASSERT_TRUE(
      sequencer.Start({"jack_midiseq", "seq", std::to_string(kLoop), "0", "69", std::to_string(kNoteLength),
                       std::to_string(kSecondNote), "76", std::to_string(kNoteLength)},
                      LoggedTo(m_dir.File("seq.log"))));
  ASSERT_TRUE(WaitForPorts({"seq:out"})) << ReadFileBytes(m_dir.File("seq.log"));
  ASSERT_EQ(std::system("jack_connect seq:out tt:midi_in"), 0);

  const WavData before = Record("before.wav", 3);
  ASSERT_EQ(before.sampleRate, unsigned(kRate));
  ASSERT_EQ(before.channels, 2u);
  const std::vector<long> onsets = Onsets(before);
  ASSERT_GE(onsets.size(), 4u) << "expected a note every half second";
  // jack_midiseq alternates A4 and E5 every 24000 frames; which came first depends on
  // where the recording began. A note's first sample is the glide's start (silent),
  // so it sounds from the frame after the event.
  const std::vector<float> out1 = Channel(before, 0), out2 = Channel(before, 1);
  // Under a sanitizer runtime the console host and the recorder run slowly enough
  // that the recorder now and then drops a whole period (an onset 256 frames early);
  // the timing is checked in the plain build, the frames of events offline in all.
  // A period lost or repeated inside a note is a seam the pitch measure steps over.
  const bool sanitized = std::string(SANITIZER_RUNTIME) != "";
  for (size_t i = 1; i < onsets.size() && !sanitized; ++i) {
    SCOPED_TRACE("onset " + std::to_string(i));
    EXPECT_NEAR(onsets[i] - onsets[i - 1], kSecondNote, 3);
    if (size_t(onsets[i]) + kNoteLength > before.Frames()) break;
  }
  int checked = 0;
  for (long at : onsets) {
    const size_t begin = size_t(at) + 1024, end = size_t(at) + kNoteLength - 1024;
    if (end > before.Frames()) break;
    // Oscillator 1 (pan +1) is out_2 at the note's pitch; oscillator 2 is out_1, 2 Hz above.
    const double pitch2 = SteadyPitchHz(out2, kRate, begin, end);
    const double pitch1 = SteadyPitchHz(out1, kRate, begin, end);
    const bool isA = std::fabs(pitch2 - 440) < std::fabs(pitch2 - 659);
    SCOPED_TRACE(isA ? "A4" : "E5");
    EXPECT_NEAR(pitch2, isA ? 440 : 659, 1.0);
    EXPECT_NEAR(pitch1, isA ? 442 : 661, 1.0);
    ++checked;
  }
  EXPECT_GE(checked, 3);
  const double loud = Peak(out2, 0, before.Frames());
  EXPECT_NEAR(loud, 64 / 127.0, 0.01) << "the renderer's peak for velocity 64 at the panel's levels";

  // The master level, set through jalv's console, scales the notes after it.
  jalv.Send("set master 0.25\n");
  ASSERT_TRUE(WaitForLogLine(m_dir.File("jalv.log"), "master = 0.250000"))
      << ReadFileBytes(m_dir.File("jalv.log"));
  const WavData after = Record("after.wav", 3);
  const std::vector<float> after2 = Channel(after, 1);
  const double quiet = Peak(after2, after.Frames() / 3, after.Frames());
  EXPECT_NEAR(quiet / loud, 0.25, 0.01);

  // A bank preset loaded by its URI through the console, as a host's preset list
  // does: Wide Detuned Saws puts oscillator 1 alone on out_2 and oscillator 2,
  // 7 Hz above it, alone on out_1. The master level is not a preset value. jalv 1.6
  // reads a preset's description only once `presets` has listed them.
  jalv.Send("presets\n");
  jalv.Send(std::string("preset ") + kPluginUri + "#preset-06-wide-detuned-saws\n");
  // Recorded only once applied: a note begun before it, or the silence of the host's
  // pause while it applies, would be measured as a wrong pitch.
  ASSERT_TRUE(WaitForLogLine(m_dir.File("jalv.log"), "detune = 7.000000"))
      << ReadFileBytes(m_dir.File("jalv.log"));
  const WavData saws = Record("saws.wav", 3);
  const std::vector<float> saws1 = Channel(saws, 0), saws2 = Channel(saws, 1);
  int sawNotes = 0;
  for (long at : Onsets(saws)) {
    const size_t begin = size_t(at) + 1024, end = size_t(at) + kNoteLength - 1024;
    if (end > saws.Frames()) break;
    const double pitch2 = SteadyPitchHz(saws2, kRate, begin, end);
    const double pitch1 = SteadyPitchHz(saws1, kRate, begin, end);
    const bool isA = std::fabs(pitch2 - 440) < std::fabs(pitch2 - 659);
    SCOPED_TRACE(isA ? "A4" : "E5");
    EXPECT_NEAR(pitch2, isA ? 440 : 659, 1.0);
    EXPECT_NEAR(pitch1, isA ? 447 : 666, 1.0);
    ++sawNotes;
  }
  EXPECT_GE(sawNotes, 3) << ReadFileBytes(m_dir.File("jalv.log"));
  // Level 0.7 of velocity 64, at the master's 0.25: the preset left the master alone.
  EXPECT_NEAR(Peak(saws2, 0, saws.Frames()), 0.7 * 64 / 127.0 * 0.25, 0.01);
}

}  // namespace
