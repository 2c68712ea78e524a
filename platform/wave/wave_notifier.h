#pragma once
// The callback thread of one open wave device: it delivers MM_WOM_OPEN, MM_WOM_DONE
// and finally MM_WOM_CLOSE to the device's callback, so that no notification ever
// runs on the sound system's real-time thread. Finished headers arrive through a
// lock-free ring and a semaphore post, which the real-time thread may use.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <semaphore>

#include "platform/sync/spsc_ring.h"
#include "platform/wave/wave_out.h"

class WaveNotifier {
 public:
  // Most headers one device may hold at once: written and not yet handed back to
  // the callback. Backends refuse further writes, so PostDone never finds the ring full.
  static constexpr uint32_t kMaxQueued = 64;

  struct Hooks {
    void* owner = nullptr;
    // After each MM_WOM_DONE callback has returned (may be null).
    void (*delivered)(void* owner) = nullptr;
    // After MM_WOM_CLOSE, as the thread's last act; it may delete the notifier.
    void (*closed)(void* owner) = nullptr;
  };

  WaveNotifier(HWAVEOUT device, WaveOutProc callback, uintptr_t instance, Hooks hooks);

  // Before Start: finished headers wake nobody; the callback thread looks for them
  // every intervalUs instead. PostDone then makes no system call at all, as a
  // real-time thread that must not enter the kernel needs.
  void PollEvery(unsigned intervalUs) { m_pollUs = intervalUs; }

  // Starts the callback thread, which then ends only after PostClose.
  bool Start();

  // One producer at a time (the real-time thread, or a thread that has stopped it).
  // Never blocks, never allocates. False when kMaxQueued headers are already waiting.
  bool PostDone(WAVEHDR* header);
  void PostOpen();
  // The last message: the thread delivers what is posted before it, then MM_WOM_CLOSE.
  void PostClose();

  // Returns once every MM_WOM_DONE posted so far has been delivered; at once when
  // called from the callback thread itself, which cannot wait for itself.
  void WaitDelivered();
  bool OnCallbackThread() const;

  // Running totals, wrapping: MM_WOM_DONE posted, and handed to the callback (counted
  // just before the call, so a callback that writes its buffer again sees it returned).
  uint32_t Posted() const { return m_posted.load(std::memory_order_acquire); }
  uint32_t HandedBack() const { return m_handedBack.load(std::memory_order_acquire); }

  WaveNotifier(const WaveNotifier&) = delete;
  WaveNotifier& operator=(const WaveNotifier&) = delete;

 private:
  void Run();
  void Deliver(unsigned message, uintptr_t param1);

  HWAVEOUT m_device;
  WaveOutProc m_callback;
  uintptr_t m_instance;
  Hooks m_hooks;
  unsigned m_pollUs = 0;  // 0: woken by each post

  SpscRing<WAVEHDR*, kMaxQueued> m_done;
  std::counting_semaphore<> m_wake{0};
  std::atomic<uint32_t> m_openPending{0};
  std::atomic<uint32_t> m_closePending{0};
  std::atomic<uint32_t> m_posted{0};
  std::atomic<uint32_t> m_handedBack{0};

  std::mutex m_mutex;
  std::condition_variable m_deliveredChanged;
  uint32_t m_delivered = 0;  // MM_WOM_DONE delivered, wrapping; under m_mutex
};
