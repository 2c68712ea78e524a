// The status line, through the program's own words: stopped, the line-out on the
// virtual device (as PortAudio or JACK's line-out would be), the direct sound, a
// Start that falls back to the line-out, and a device or server that goes away.
#include <gtest/gtest.h>

#include <QAccessible>

#include "app/sound_status.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/wave/virtual/wave_virtual.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/scratch_debug_log.h"

namespace {

constexpr unsigned kServerRate = 48000;
const std::string kMidi = "; MIDI omni, bend range 2 semitones";

// A direct sound that plays (or refuses to, as with no JACK server) and can go away.
struct FakeDirect {
  bool plays = true;
  bool gone = false;
};

std::string Describe(void*, bool playing, bool direct) {
  return SoundStatusText(SoundOutputWords(playing, direct, kServerRate), MidiOptions{}, MidiOptionOrigins{});
}

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    VirtualWaveDevice::Install(VirtualWaveOptions{});
  }
  void TearDown() override { VirtualWaveDevice::Uninstall(); }

  void Run(const std::function<void(CQuilletDlg& panel)>& steps) {
    RunPanelPrepared(
        [&](CQuilletDlg& panel) {
          CQuilletDlg::DirectSound sound;
          sound.start = [](void* c) { return static_cast<FakeDirect*>(c)->plays; };
          sound.stop = [](void*) {};
          sound.lost = [](void* c) { return static_cast<FakeDirect*>(c)->gone; };
          sound.context = &m_direct;
          panel.UseDirectSound(sound);
          panel.DescribeSoundWith(&Describe, nullptr);
        },
        [&](CQuilletDlg& panel) {
          steps(panel);
          panel.EndDialog(IDCANCEL);
        });
  }
  static bool Shows(CWnd& panel, const std::string& text) {
    return WaitUntil([&] { return ItemText(panel, kIdStatusLine) == text; }, 10000);
  }

  FakeDirect m_direct;
  ScratchDebugLog m_log;
};

TEST_F(StatusLineTest, DirectSoundThenServerLost) {
  MessageBoxRecorder boxes;
  Run([&](CQuilletDlg& panel) {
    EXPECT_EQ(ItemText(panel, kIdStatusLine), "Stopped" + kMidi);
    Click(panel, kIdStart);
    EXPECT_EQ(ItemText(panel, kIdStatusLine), "JACK, 48000 Hz, direct" + kMidi);
    // What a screen reader reads is the line itself.
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(ItemWidget(panel, kIdStatusLine));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(QAccessible::Name).toStdString(), "JACK, 48000 Hz, direct" + kMidi);
    m_direct.gone = true;
    EXPECT_TRUE(Shows(panel, "Stopped" + kMidi));
  });
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST_F(StatusLineTest, StartFallsBackToTheLineOutAndStopSaysStopped) {
  m_direct.plays = false;
  Run([&](CQuilletDlg& panel) {
    Click(panel, kIdStart);
    EXPECT_TRUE(Shows(panel, "virtual output, 22050 Hz 8-bit" + kMidi)) << ItemText(panel, kIdStatusLine);
    Click(panel, kIdStop);
    EXPECT_EQ(ItemText(panel, kIdStatusLine), "Stopped" + kMidi);
  });
}

TEST_F(StatusLineTest, ALostLineOutDeviceSaysStopped) {
  m_direct.plays = false;
  MessageBoxRecorder boxes;
  Run([&](CQuilletDlg& panel) {
    Click(panel, kIdStart);
    ASSERT_TRUE(Shows(panel, "virtual output, 22050 Hz 8-bit" + kMidi));
    VirtualWaveDevice::Current()->ReportLost();
    EXPECT_TRUE(Shows(panel, "Stopped" + kMidi)) << ItemText(panel, kIdStatusLine);
  });
}

}  // namespace
