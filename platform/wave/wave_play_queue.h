#pragma once
// What a backend's real-time thread plays from: the written headers, oldest first,
// and how much of the front one has been played. A header whose bytes have all
// been read goes to the device's notifier. The real-time side never locks,
// allocates or blocks; a producer thread pushes, and a thread that has stopped
// the reader may take over its end to hand everything back.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/sync/spsc_ring.h"
#include "platform/wave/wave_notifier.h"

class WavePlayQueue {
 public:
  bool Push(WAVEHDR* header) { return m_queue.Push(header); }

  // Copies up to count queued bytes to destination and returns how many.
  uint32_t Read(WaveNotifier& notifier, uint8_t* destination, uint32_t count) {
    uint32_t copied = 0;
    WAVEHDR* header = nullptr;
    while (copied < count && m_queue.Peek(&header)) {
      uint32_t offset = m_frontOffset.load(std::memory_order_relaxed);
      uint32_t take = std::min(count - copied, header->dwBufferLength - offset);
      std::memcpy(destination + copied, header->lpData + offset, take);
      copied += take;
      offset += take;
      if (offset == header->dwBufferLength) {
        // The notifier's ring holds every header a device may have, so this only fails
        // if that bound is broken; the header is then retried on the next call.
        if (!notifier.PostDone(header)) {
          m_frontOffset.store(offset, std::memory_order_relaxed);
          break;
        }
        m_queue.Pop(&header);
        offset = 0;
      }
      m_frontOffset.store(offset, std::memory_order_relaxed);
    }
    return copied;
  }

  // Only once the reader has stopped: every queued header goes back as done.
  // True when there was any.
  bool HandBackAll(WaveNotifier& notifier) {
    WAVEHDR* header = nullptr;
    bool any = false;
    while (m_queue.Pop(&header)) any = notifier.PostDone(header) || any;
    m_frontOffset.store(0, std::memory_order_relaxed);
    return any;
  }

 private:
  SpscRing<WAVEHDR*, WaveNotifier::kMaxQueued> m_queue;  // front is playing
  std::atomic<uint32_t> m_frontOffset{0};                // bytes of the front already played
};

// One sample of the opened format as a float: 8-bit unsigned centres on 128,
// 16-bit is signed little-endian.
inline float DecodeWaveSample(const uint8_t* raw, bool wide) {
  if (wide) return static_cast<float>(static_cast<int16_t>(raw[0] | (raw[1] << 8)) / 32768.0);
  return static_cast<float>((raw[0] - 128) / 128.0);
}
