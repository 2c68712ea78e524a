#pragma once
// A test's view of one open wave device: its callback records every notification
// (message, header, thread) and, when asked, queues each finished buffer again after
// filling it from a counter, as a producer on the callback would.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/wave/wave_out.h"

struct WaveNotification {
  unsigned message;
  WAVEHDR* header;
  std::thread::id thread;
};

inline WAVEFORMATEX PcmFormat(uint16_t channels, uint16_t bits, uint32_t rate) {
  auto align = static_cast<uint16_t>(channels * bits / 8);
  return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

class TestWaveDevice {
 public:
  static constexpr unsigned kHeaders = 4;

  explicit TestWaveDevice(uint32_t bufferBytes = 4096) : m_storage(kHeaders, std::vector<char>(bufferBytes)) {
    for (unsigned i = 0; i < kHeaders; ++i) {
      m_headers[i] = WAVEHDR{m_storage[i].data(), bufferBytes, 0, i, 0, 1, nullptr, 0};
    }
  }

  MMRESULT Open(const WAVEFORMATEX& format, unsigned deviceId = 0) {
    return waveOutOpen(&m_handle, deviceId, &format, &Callback, reinterpret_cast<uintptr_t>(this),
                       CALLBACK_FUNCTION);
  }

  // Fills header i with `fill` and queues it.
  MMRESULT Queue(unsigned i, char fill) {
    std::fill(m_storage[i].begin(), m_storage[i].end(), fill);
    if (!(m_headers[i].dwFlags & WHDR_PREPARED)) {
      EXPECT_EQ(waveOutPrepareHeader(m_handle, &m_headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    return waveOutWrite(m_handle, &m_headers[i], sizeof(WAVEHDR));
  }

  // From now on every finished buffer is refilled with the next counter value and queued again.
  void RequeueOnDone(char firstFill) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requeue = true;
    m_nextFill = firstFill;
  }
  void StopRequeue() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requeue = false;
  }

  // Returns once MM_WOM_CLOSE has arrived, after which no callback uses this object.
  void ResetAndClose() {
    StopRequeue();
    EXPECT_EQ(waveOutReset(m_handle), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(m_handle), MMSYSERR_NOERROR);
    EXPECT_TRUE(WaitForCount(MM_WOM_CLOSE, 1));
  }

  std::vector<WaveNotification> Notifications() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notifications;
  }
  size_t Count(unsigned message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const auto& note : m_notifications) n += note.message == message;
    return n;
  }
  bool WaitForCount(unsigned message, size_t count, unsigned timeoutMs = 10000) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
      size_t n = 0;
      for (const auto& note : m_notifications) n += note.message == message;
      return n >= count;
    });
  }

  HWAVEOUT handle() const { return m_handle; }
  WAVEHDR& header(unsigned i) { return m_headers[i]; }

 private:
  static void Callback(HWAVEOUT device, unsigned message, uintptr_t instance, uintptr_t param1, uintptr_t) {
    auto* self = reinterpret_cast<TestWaveDevice*>(instance);
    auto* header = reinterpret_cast<WAVEHDR*>(param1);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    if (message == MM_WOM_DONE && self->m_requeue) {
      std::fill(header->lpData, header->lpData + header->dwBufferLength, self->m_nextFill++);
      EXPECT_EQ(waveOutWrite(device, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    self->m_notifications.push_back({message, header, std::this_thread::get_id()});
    self->m_changed.notify_all();
  }

  std::vector<std::vector<char>> m_storage;
  WAVEHDR m_headers[kHeaders];
  HWAVEOUT m_handle = nullptr;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<WaveNotification> m_notifications;
  bool m_requeue = false;
  char m_nextFill = 0;
};
