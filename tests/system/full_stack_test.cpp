// The whole program's sound path: the real panel, its render thread and the
// PortAudio backend, playing into the private sound server's null sink, which the
// test records. Run it under scripts/with-private-pulse.sh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/synth_engine.h"
#include "output/render_thread.h"
#include "panel/panel_ids.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/qt/ui_test_access.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/scratch_debug_log.h"
#include "tests/support/scratch_sound_server.h"
#include "tests/support/sound_capture.h"

namespace {

QWidget* Item(CWnd& panel, int id) { return WidgetForTest(*panel.GetDlgItem(id)); }

void Click(CWnd& panel, int id) {
  QWidget* widget = Item(panel, id);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

bool IsEnabled(CWnd& panel, int id) { return Item(panel, id)->isEnabled(); }

float PeakMagnitude(const std::vector<float>& samples, size_t begin, size_t end) {
  float peak = 0.0f;
  for (size_t i = begin; i < std::min(end, samples.size()); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// One channel of an interleaved recording.
std::vector<float> Channel(const WavData& wav, unsigned channel) {
  std::vector<float> samples;
  for (size_t i = channel; i < wav.samples.size(); i += wav.channels) samples.push_back(wav.samples[i]);
  return samples;
}

TEST(FullStackTest, ThePanelsPitchReachesTheSoundServer) {
  std::string why;
  ASSERT_TRUE(PrivateSoundServerReachable(&why)) << why;
  MessageBoxRecorder boxes;
  SinkRecording recording;
  ASSERT_TRUE(recording.Start(&why)) << why;

  // Wall-clock times, in seconds after Start, of the first rendered block and of the move.
  double firstBlockAt = -1.0;
  double movedAt = 0.0;
  CQuilletDlg panel(nullptr);
  QTimer::singleShot(0, [&] {
    // Pure sines make the pitch of each channel easy to read: oscillator 1 plays
    // the panel's pitch, oscillator 2 the pitch plus the start detune of 2 Hz.
    Click(panel, kIdOsc1Sine);
    Click(panel, kIdOsc2Sine);
    QElapsedTimer clock;
    clock.start();
    Click(panel, kIdStart);
    // Opening the sound system can take a while; the first block is rendered one
    // block period after the stream starts, and ends its glide at the pitch.
    while (g_synth.ClassicState().prevFrequency[0].load() == 0 && clock.elapsed() < 20000) QTest::qWait(2);
    firstBlockAt = clock.elapsed() / 1000.0;
    QTest::qWait(1500);
    // The pitch slider moved by the keyboard to 600.
    QWidget* pitch = Item(panel, kIdPitch);
    panel.SendDlgItemMessage(kIdPitch, TBM_SETPOS, TRUE, 599);
    pitch->setFocus();
    QTest::keyClick(pitch, Qt::Key_Right);
    movedAt = clock.elapsed() / 1000.0;
    QTest::qWait(1500);
    Click(panel, kIdStop);
    panel.EndDialog(IDCANCEL);
  });
  panel.DoModal();
  const std::vector<std::string> shown = boxes.Texts();
  ASSERT_TRUE(shown.empty()) << "the panel reported: " << shown.front();
  ASSERT_EQ(g_synth.GetFrequency(), 600);
  ASSERT_LT(firstBlockAt, 20.0) << "no block was rendered within 20 s of Start";

  WavData wav;
  ASSERT_TRUE(recording.Stop(&wav, &why)) << why;
  ASSERT_EQ(wav.channels, 2u);
  const double rate = wav.sampleRate;
  const std::vector<float> channels[] = {Channel(wav, 0), Channel(wav, 1)};
  const long onset = FirstNonSilent(channels[1], 0.05f);
  ASSERT_GE(onset, 0) << "the recording holds no tone";
  // A block rendered at time t is heard two block periods later; the first one is
  // where the tone sets in.
  constexpr double kBlockSeconds = 2048 / 22050.0;
  const auto at = [&](double seconds) {
    return static_cast<size_t>(onset + (seconds - firstBlockAt - 2 * kBlockSeconds) * rate);
  };
  ASSERT_GT(wav.Frames(), at(movedAt + 1.0)) << "the recording is shorter than the run";
  for (unsigned channel = 0; channel < 2; ++channel) {
    EXPECT_NEAR(EstimatePitchHz(channels[channel], rate, at(movedAt - 0.6), at(movedAt - 0.1)), 440.0, 4.4)
        << "channel " << channel << " before the move";
    // Within one second of the move the new pitch is heard.
    EXPECT_NEAR(EstimatePitchHz(channels[channel], rate, at(movedAt + 0.8), at(movedAt + 1.0)), 600.0, 6.0)
        << "channel " << channel << " one second after the move";
    // No click as the stream starts: from the recording's first sample (no later than
    // the stream's) to 200 ms into the tone, nothing louder than the steady tone.
    const float steady = PeakMagnitude(channels[channel], at(movedAt - 0.6), at(movedAt - 0.1));
    const size_t startEnd = static_cast<size_t>(onset + 0.2 * rate);
    EXPECT_LE(PeakMagnitude(channels[channel], 0, startEnd), 1.1f * steady)
        << "channel " << channel << ": a click at the start; steady peak " << steady;
  }
  std::printf("first block rendered %.3f s after Start\n", firstBlockAt);
}

// Points PULSE_SERVER at another server for one test and back.
class ServerAddress {
 public:
  ServerAddress() : m_saved(std::getenv("PULSE_SERVER") != nullptr ? std::getenv("PULSE_SERVER") : "") {}
  ~ServerAddress() { setenv("PULSE_SERVER", m_saved.c_str(), 1); }
  void PointAt(const std::string& address) { setenv("PULSE_SERVER", address.c_str(), 1); }

 private:
  std::string m_saved;
};

TEST(FullStackTest, ASoundServerKilledWhilePlayingIsReportedAndStartTriesAgain) {
  std::string why;
  ScratchSoundServer first;
  ASSERT_TRUE(first.Start(&why)) << why;
  ServerAddress address;
  address.PointAt(first.Address());
  MessageBoxRecorder boxes;
  ScratchSoundServer second;
  const auto stopped = [](CQuilletDlg& panel) {
    return IsEnabled(panel, kIdStart) && !IsEnabled(panel, kIdStop);
  };
  const auto playing = [] { return g_synth.ClassicState().prevFrequency[0].load() != 0; };

  CQuilletDlg panel(nullptr);
  QTimer::singleShot(0, [&] {
    g_synth.ClassicState().prevFrequency[0].store(0);
    Click(panel, kIdStart);
    // Generous bounds: they only keep a broken run from hanging.
    EXPECT_TRUE(QTest::qWaitFor(playing, 20000)) << "no block was rendered";
    first.Kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped(panel); }, 20000)) << "the panel still shows playing";
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"ERROR: Lost the audio output device!"});

    // A server that comes up afterwards is found by the next Start.
    ASSERT_TRUE(second.Start(&why)) << why;
    address.PointAt(second.Address());
    g_synth.ClassicState().prevFrequency[0].store(0);
    Click(panel, kIdStart);
    EXPECT_TRUE(QTest::qWaitFor(playing, 20000)) << "the second Start rendered nothing";
    EXPECT_FALSE(stopped(panel));
    Click(panel, kIdStop);
    EXPECT_TRUE(stopped(panel));
    panel.EndDialog(IDCANCEL);
  });
  panel.DoModal();
  EXPECT_EQ(boxes.Texts().size(), 1u) << "reported more than once, or the second Start failed";
}

// Sets an environment variable for one scope and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_saved = old;
    m_had = std::getenv(name) != nullptr;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (m_had)
      setenv(m_name, m_saved.c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::string m_saved;
  bool m_had = false;
};

// No sound output: one box, the reason in the log, the panel back at Stopped and the
// process alive; once the output is back (variable unset again), Start plays.
void ExpectAFailedStartThenSound(const char* variable, const char* value, const char* reason) {
  std::string why;
  ASSERT_TRUE(PrivateSoundServerReachable(&why)) << why;
  const auto stopped = [](CQuilletDlg& panel) {
    return IsEnabled(panel, kIdStart) && !IsEnabled(panel, kIdStop);
  };
  const auto playing = [] { return g_synth.ClassicState().prevFrequency[0].load() != 0; };
  ScratchDebugLog log;
  MessageBoxRecorder boxes;
  CQuilletDlg panel(nullptr);
  QTimer::singleShot(0, [&] {
    {
      ScopedVariable broken(variable, value);
      Click(panel, kIdStart);
      EXPECT_TRUE(QTest::qWaitFor([&] { return stopped(panel); }, 20000)) << "the panel still shows playing";
      // Its first line as always, the reason on the second.
      const std::vector<std::string> texts = boxes.Texts();
      EXPECT_EQ(texts.size(), 1u);
      const std::string box = texts.empty() ? "" : texts[0];
      const std::string first = "ERROR: Cannot open audio output device!\n";
      EXPECT_EQ(box.rfind(first, 0), 0u) << box;
      EXPECT_NE(box.find(reason, first.size()), std::string::npos) << box;
      const std::string text = log.Text();
      EXPECT_EQ(text.rfind("Cannot open audio output device: ", 0), 0u) << text;
      EXPECT_NE(text.find(reason), std::string::npos) << text;
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    g_synth.ClassicState().prevFrequency[0].store(0);
    Click(panel, kIdStart);
    EXPECT_TRUE(QTest::qWaitFor(playing, 20000)) << "the next Start rendered nothing";
    EXPECT_FALSE(stopped(panel));
    Click(panel, kIdStop);
    panel.EndDialog(IDCANCEL);
  });
  panel.DoModal();
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST(FullStackTest, WithoutASoundServerStartFailsOnceAndThePanelStops) {
  ExpectAFailedStartThenSound("PULSE_SERVER", "unix:/nonexistent/native", "PortAudio");
}

// Without a configuration ALSA lists no device, which makes the sound library abort
// the whole process as it starts; so it is not started. Run in a process of its own
// (the library must not have been started yet).
TEST(FullStackAlsaTest, WithoutAnAlsaConfigurationStartFailsAndTheProgramLives) {
  ExpectAFailedStartThenSound("ALSA_CONFIG_PATH", "/nonexistent", "ALSA has no configuration");
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
