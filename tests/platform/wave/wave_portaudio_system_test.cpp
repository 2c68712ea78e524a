// Real sound through PortAudio into the private server's null sink: a 440 Hz tone
// streamed the way the line-out streams its blocks (two 4096-byte buffers queued
// silent, then refilled on MM_WOM_DONE), recorded from the sink's monitor and measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "platform/wave/portaudio/wave_portaudio.h"
#include "tests/platform/wave/wave_test_device.h"
#include "tests/support/scratch_sound_server.h"
#include "tests/support/sound_capture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kToneHz = 440.0;
constexpr uint32_t kRate = 22050;

// Queues the two buffers silent and refills each one that comes back from a sine
// with continuous phase.
class TonePlayer {
 public:
  static constexpr uint32_t kBufferBytes = 4096;

  TonePlayer() : m_data(2, std::vector<char>(kBufferBytes)) {
    for (int i = 0; i < 2; ++i)
      m_headers[i] = WAVEHDR{m_data[i].data(), kBufferBytes, 0, 0, 0, 1, nullptr, 0};
  }

  MMRESULT Open() {
    WAVEFORMATEX format = PcmFormat(2, 8, kRate);
    // The host's latency follows the buffer length, as for the line-out's blocks.
    WaveOutSetBufferFramesHint(kBufferBytes / format.nBlockAlign);
    return waveOutOpen(&m_handle, 0, &format, &Callback, reinterpret_cast<uintptr_t>(this),
                       CALLBACK_FUNCTION);
  }

  void Start() {
    // The first write starts the stream, and the host takes more than one buffer at
    // once, so a loaded machine may queue the second too late for it. As with the
    // line-out, that happens in a silent lead-in: the tone comes in the refills, and
    // underruns count from the first of them. The first buffer may come back before
    // the second is queued: the callback refills under the same lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (WAVEHDR& header : m_headers) {
      std::memset(header.lpData, 128, header.dwBufferLength);
      ASSERT_EQ(waveOutPrepareHeader(m_handle, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
      ASSERT_EQ(waveOutWrite(m_handle, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
  }

  bool WaitForDone(unsigned count, unsigned timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_done >= count; });
  }

  // Returns the underruns counted while the tone was kept fed.
  unsigned Finish() {
    unsigned underruns = 0;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      underruns = WaveOutUnderrunCount(m_handle) - m_underrunsBeforeTone;
      m_refill = false;
    }
    EXPECT_EQ(waveOutReset(m_handle), MMSYSERR_NOERROR);
    for (WAVEHDR& header : m_headers)
      EXPECT_EQ(waveOutUnprepareHeader(m_handle, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(m_handle), MMSYSERR_NOERROR);
    std::unique_lock<std::mutex> lock(m_mutex);
    EXPECT_TRUE(m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_closed; }));
    return underruns;
  }

  HWAVEOUT handle() const { return m_handle; }

 private:
  void Fill(WAVEHDR& header) {
    for (uint32_t i = 0; i < header.dwBufferLength; i += 2) {
      double s = std::sin(2 * kPi * kToneHz * m_frame++ / kRate);
      auto byte = static_cast<char>(static_cast<uint8_t>(128 + std::lround(64 * s)));
      header.lpData[i] = header.lpData[i + 1] = byte;
    }
  }

  static void Callback(HWAVEOUT device, unsigned message, uintptr_t instance, uintptr_t param1, uintptr_t) {
    auto* self = reinterpret_cast<TonePlayer*>(instance);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    if (message == MM_WOM_DONE) {
      auto* header = reinterpret_cast<WAVEHDR*>(param1);
      if (self->m_refill) {
        if (self->m_frame == 0) self->m_underrunsBeforeTone = WaveOutUnderrunCount(device);
        self->Fill(*header);
        waveOutWrite(device, header, sizeof(WAVEHDR));
      }
      ++self->m_done;
    } else if (message == MM_WOM_CLOSE) {
      self->m_closed = true;
    }
    self->m_changed.notify_all();
  }

  std::vector<std::vector<char>> m_data;
  WAVEHDR m_headers[2];
  HWAVEOUT m_handle = nullptr;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  long m_frame = 0;
  bool m_refill = true;
  unsigned m_underrunsBeforeTone = 0;
  unsigned m_done = 0;
  bool m_closed = false;
};

class PortAudioSystem : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(PrivateSoundServerReachable(&why)) << why;
  }
  void TearDown() override { SetPortAudioWaveForceConversion(false); }
};

TEST_F(PortAudioSystem, FindsTheServersDefaultOutput) { EXPECT_GE(waveOutGetNumDevs(), 1u); }

TEST_P(PortAudioSystem, StreamsAnUnbrokenToneAtItsPitch) {
  bool forceConversion = GetParam();
  SetPortAudioWaveForceConversion(forceConversion);
  ASSERT_GE(waveOutGetNumDevs(), 1u);
  std::string why;
  SinkRecording recording;
  ASSERT_TRUE(recording.Start(&why)) << why;

  TonePlayer player;
  ASSERT_EQ(player.Open(), MMSYSERR_NOERROR);
  EXPECT_EQ(PortAudioWaveIsConverting(player.handle()), forceConversion);
  // The host never sees the 8-bit stream: 16-bit integers directly, float when converting.
  EXPECT_EQ(PortAudioWaveStreamBits(player.handle()), forceConversion ? 32u : 16u);
  // What the panel's status line tells: the device's name, the stream's format, a resampling.
  const std::string opened = WaveOutOpenedDescription();
  EXPECT_EQ(opened.rfind("PortAudio: ", 0), 0u) << opened;
  EXPECT_NE(opened.find(", 22050 Hz 8-bit"), std::string::npos) << opened;
  EXPECT_EQ(opened.find(", resampled to ") != std::string::npos, forceConversion) << opened;
  player.Start();
  ASSERT_TRUE(player.WaitForDone(35, 20000));  // the lead-in, then about 3 s of tone
  EXPECT_EQ(player.Finish(), 0u);
  EXPECT_EQ(WaveOutOpenedDescription(), "");

  WavData wav;
  ASSERT_TRUE(recording.Stop(&wav, &why)) << why;
  ASSERT_GT(wav.sampleRate, 0u);
  std::vector<float> mono = MixToMono(wav);
  long first = FirstNonSilent(mono, 0.05f);
  ASSERT_GE(first, 0) << "the recording holds no tone";
  size_t begin = first + wav.sampleRate / 10;
  size_t end = first + wav.sampleRate * 5 / 2;
  ASSERT_LE(end, mono.size()) << "the recording is shorter than the tone";

  EXPECT_NEAR(EstimatePitchHz(mono, wav.sampleRate, begin, end), kToneHz, kToneHz * 0.01);
  // The tone's own samples near zero last about a sample; a gap would be far longer.
  EXPECT_LT(LongestSilentRun(mono, 0.02f, first, end), wav.sampleRate / 1000);
}

// Points PULSE_SERVER somewhere else for one test and back.
class ServerAddress {
 public:
  explicit ServerAddress(const std::string& address) : m_saved(std::getenv("PULSE_SERVER")) {
    setenv("PULSE_SERVER", address.c_str(), 1);
  }
  ~ServerAddress() {
    setenv("PULSE_SERVER", m_saved.c_str(), 1);
    waveOutGetNumDevs();  // back to the test server's devices
  }

 private:
  std::string m_saved;
};

// Plays a few buffers of tone and closes again, as one Start and Stop do.
void PlayBriefly() {
  TonePlayer player;
  ASSERT_EQ(player.Open(), MMSYSERR_NOERROR);
  player.Start();
  ASSERT_TRUE(player.WaitForDone(3, 20000));
  player.Finish();  // underruns are another test's concern: a loaded machine may cause some
}

TEST_F(PortAudioSystem, StartsAndStopsThatWorkInitialiseTheLibraryOnce) {
  // The first may have to (re)initialise, after whatever ran before in this process.
  ASSERT_GE(waveOutGetNumDevs(), 1u);
  PlayBriefly();
  const unsigned initialisations = PortAudioWaveInitialisations();
  for (int cycle = 0; cycle < 5; ++cycle) {
    ASSERT_GE(waveOutGetNumDevs(), 1u);  // the line-out counts devices at each Start
    PlayBriefly();
  }
  EXPECT_EQ(PortAudioWaveInitialisations(), initialisations);
}

bool WaitUntilLost(HWAVEOUT handle, unsigned timeoutMs) {
  for (unsigned waited = 0; !WaveOutIsLost(handle); waited += 10) {
    if (waited >= timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(PortAudioSystem, ServerStartedAfterAFailedOpenIsFoundAndItsDeathIsReported) {
  ScratchSoundServer server;
  ServerAddress address("unix:/nonexistent/tinkertone-no-server");
  {
    TonePlayer refused;
    waveOutGetNumDevs();
    EXPECT_NE(refused.Open(), MMSYSERR_NOERROR) << "opened a device without a sound server";
  }
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << why;
  setenv("PULSE_SERVER", server.Address().c_str(), 1);
  // The failed open makes the next use start the library afresh, which finds the server.
  const unsigned before = PortAudioWaveInitialisations();
  ASSERT_GE(waveOutGetNumDevs(), 1u);
  EXPECT_EQ(PortAudioWaveInitialisations(), before + 1);

  TonePlayer player;
  ASSERT_EQ(player.Open(), MMSYSERR_NOERROR);
  player.Start();
  ASSERT_TRUE(player.WaitForDone(4, 20000));
  EXPECT_FALSE(WaveOutIsLost(player.handle()));
  server.Kill();
  EXPECT_TRUE(WaitUntilLost(player.handle(), 20000)) << "the host's error did not mark the device lost";

  // Reset and close must return although the sound system stops calling back.
  auto finished = std::async(std::launch::async, [&] { player.Finish(); });
  ASSERT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "waveOutReset or waveOutClose hangs after the sound server died";
  // Once the lost device is closed, the library is started afresh.
  const unsigned afterLoss = PortAudioWaveInitialisations();
  waveOutGetNumDevs();
  EXPECT_EQ(PortAudioWaveInitialisations(), afterLoss + 1);
}

INSTANTIATE_TEST_SUITE_P(PortAudio, PortAudioSystem, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Converted" : "Direct"; });

}  // namespace
