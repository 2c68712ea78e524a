// Argument checks and header flags of the wave-output calls, which every backend shares.
#include <gtest/gtest.h>

#include "platform/wave/virtual/wave_virtual.h"
#include "tests/platform/wave/wave_test_device.h"

namespace {

class WaveCalls : public testing::Test {
 protected:
  void SetUp() override { VirtualWaveDevice::Install({1, false, 0.0, false}); }
  void TearDown() override { VirtualWaveDevice::Uninstall(); }
};

TEST_F(WaveCalls, OpenRejectsFormatsItCannotPlay) {
  struct Case {
    const char* name;
    WAVEFORMATEX format;
  };
  WAVEFORMATEX good = PcmFormat(2, 8, 22050);
  WAVEFORMATEX notPcm = good, threeChannels = PcmFormat(3, 8, 22050), bits24 = PcmFormat(2, 24, 22050);
  notPcm.wFormatTag = 3;
  WAVEFORMATEX badAlign = good, badRate = good, zeroRate = PcmFormat(2, 8, 0);
  badAlign.nBlockAlign = 4;
  badRate.nAvgBytesPerSec = 22050;
  for (const Case& c :
       {Case{"not PCM", notPcm}, Case{"3 channels", threeChannels}, Case{"24 bits", bits24},
        Case{"block align", badAlign}, Case{"byte rate", badRate}, Case{"zero rate", zeroRate}}) {
    SCOPED_TRACE(c.name);
    TestWaveDevice out;
    EXPECT_EQ(out.Open(c.format), WAVERR_BADFORMAT);
    EXPECT_EQ(out.handle(), nullptr);
  }
  for (const WAVEFORMATEX& format : {PcmFormat(1, 8, 22050), PcmFormat(2, 16, 44100), good}) {
    TestWaveDevice out;
    ASSERT_EQ(out.Open(format), MMSYSERR_NOERROR);
    out.ResetAndClose();
  }
}

TEST_F(WaveCalls, HeaderFlagsGuardWriteAndUnprepare) {
  TestWaveDevice out;
  ASSERT_EQ(out.Open(PcmFormat(2, 8, 22050)), MMSYSERR_NOERROR);
  HWAVEOUT h = out.handle();
  WAVEHDR& header = out.header(0);

  EXPECT_EQ(waveOutWrite(h, &header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
  EXPECT_EQ(waveOutPrepareHeader(h, &header, sizeof(WAVEHDR) - 1), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutPrepareHeader(nullptr, &header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
  ASSERT_EQ(waveOutPrepareHeader(h, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  EXPECT_TRUE(header.dwFlags & WHDR_PREPARED);

  ASSERT_EQ(waveOutWrite(h, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutWrite(h, &header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(h, &header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);

  ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutUnprepareHeader(h, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  EXPECT_FALSE(header.dwFlags & WHDR_PREPARED);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  EXPECT_TRUE(out.WaitForCount(MM_WOM_CLOSE, 1));

  EXPECT_EQ(waveOutReset(nullptr), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(nullptr), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(WaveOutUnderrunCount(nullptr), 0u);
}

TEST_F(WaveCalls, OpenNeedsAHandlePointerAndKnownFlags) {
  WAVEFORMATEX format = PcmFormat(2, 8, 22050);
  HWAVEOUT h = nullptr;
  EXPECT_EQ(waveOutOpen(nullptr, 0, &format, nullptr, 0, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutOpen(&h, 0, nullptr, nullptr, 0, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutOpen(&h, 0, &format, nullptr, 0, 0x12345), MMSYSERR_INVALPARAM);
  EXPECT_EQ(h, nullptr);
}

// Device 0 opened in 8-bit stereo with a test's callback, and two buffers of 2048 bytes
// prepared and queued on it, as a producer starts.
struct TwoQueuedBuffers {
  void Open(WaveOutProc callback, uintptr_t instance) {
    WAVEFORMATEX format = PcmFormat(2, 8, 22050);
    ASSERT_EQ(waveOutOpen(&handle, 0, &format, callback, instance, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
    for (WAVEHDR& header : headers) {
      ASSERT_EQ(waveOutPrepareHeader(handle, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
      ASSERT_EQ(waveOutWrite(handle, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
  }
  HWAVEOUT handle = nullptr;
  std::vector<char> data = std::vector<char>(4096, 0);
  WAVEHDR headers[2] = {{data.data(), 2048, 0, 0, 0, 1, nullptr, 0},
                        {data.data() + 2048, 2048, 0, 0, 0, 1, nullptr, 0}};
};

// A callback that calls waveOutReset on its own thread must not wait for itself.
void ResetFromCallback(HWAVEOUT device, unsigned message, uintptr_t instance, uintptr_t, uintptr_t) {
  if (message != MM_WOM_DONE) return;
  auto* result = reinterpret_cast<std::atomic<int>*>(instance);
  if (result->load() == -1) result->store(static_cast<int>(waveOutReset(device)));
}

TEST_F(WaveCalls, ResetFromTheCallbackThreadReturns) {
  std::atomic<int> result{-1};
  TwoQueuedBuffers queued;
  ASSERT_NO_FATAL_FAILURE(queued.Open(&ResetFromCallback, reinterpret_cast<uintptr_t>(&result)));
  const HWAVEOUT h = queued.handle;
  ASSERT_TRUE(VirtualWaveDevice::Current()->CompleteNext());
  EXPECT_EQ(result.load(), static_cast<int>(MMSYSERR_NOERROR));
  EXPECT_TRUE(VirtualWaveDevice::Current()->WaitForDoneNotifications(2, 10000));
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

}  // namespace

namespace {

// A producer like the line-out: it queues finished buffers again unless closing. One
// callback is caught after its check and before its write, while the reset begins.
struct LateRequeue {
  std::atomic<int> closing{0};
  std::atomic<int> caught{0};
  static void Callback(HWAVEOUT device, unsigned message, uintptr_t instance, uintptr_t param1, uintptr_t) {
    auto* self = reinterpret_cast<LateRequeue*>(instance);
    if (message != MM_WOM_DONE || self->closing.load() != 0) return;
    if (self->caught.exchange(1) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    waveOutWrite(device, reinterpret_cast<WAVEHDR*>(param1), sizeof(WAVEHDR));
  }
};

TEST_F(WaveCalls, ResetAlsoHandsBackBuffersWrittenByCallbacksRunningAtTheTime) {
  LateRequeue producer;
  TwoQueuedBuffers queued;
  ASSERT_NO_FATAL_FAILURE(queued.Open(&LateRequeue::Callback, reinterpret_cast<uintptr_t>(&producer)));
  const HWAVEOUT h = queued.handle;
  std::thread device([] { VirtualWaveDevice::Current()->CompleteNext(); });
  while (producer.caught.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  producer.closing.store(1);
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  device.join();
  for (WAVEHDR& header : queued.headers) EXPECT_FALSE(header.dwFlags & WHDR_INQUEUE);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  EXPECT_TRUE(VirtualWaveDevice::Current()->WaitForCloseNotifications(1, 10000));
}

}  // namespace
