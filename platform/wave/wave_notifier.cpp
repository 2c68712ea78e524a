#include "platform/wave/wave_notifier.h"

#include "platform/sync/sync.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace {
thread_local const WaveNotifier* t_notifier = nullptr;
}

WaveNotifier::WaveNotifier(HWAVEOUT device, WaveOutProc callback, uintptr_t instance, Hooks hooks)
    : m_device(device), m_callback(callback), m_instance(instance), m_hooks(hooks) {}

bool WaveNotifier::Start() {
  try {
    std::thread(&WaveNotifier::Run, this).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool WaveNotifier::PostDone(WAVEHDR* header) {
  if (!m_done.Push(header)) return false;
  m_posted.fetch_add(1, std::memory_order_release);
  if (m_pollUs == 0) m_wake.release();
  return true;
}

void WaveNotifier::PostOpen() {
  m_openPending.store(1, std::memory_order_release);
  m_wake.release();
}

void WaveNotifier::PostClose() {
  m_closePending.store(1, std::memory_order_release);
  m_wake.release();
}

void WaveNotifier::WaitDelivered() {
  if (OnCallbackThread()) return;
  uint32_t target = m_posted.load(std::memory_order_acquire);
  std::unique_lock<std::mutex> lock(m_mutex);
  m_deliveredChanged.wait(lock, [&] { return static_cast<int32_t>(m_delivered - target) >= 0; });
}

bool WaveNotifier::OnCallbackThread() const { return t_notifier == this; }

void WaveNotifier::Deliver(unsigned message, uintptr_t param1) {
  if (m_callback != nullptr) m_callback(m_device, message, m_instance, param1, 0);
}

void WaveNotifier::Run() {
  t_notifier = this;
  SetCurrentThreadName("wave-callback");
  bool closing = false;
  while (!closing) {
    if (m_pollUs == 0) {
      m_wake.acquire();
    } else {
      (void)m_wake.try_acquire_for(std::chrono::microseconds(m_pollUs));
    }
    if (m_openPending.exchange(0, std::memory_order_acq_rel) != 0) Deliver(MM_WOM_OPEN, 0);
    // Read before draining, so that every header posted before the close is delivered first.
    closing = m_closePending.load(std::memory_order_acquire) != 0;
    WAVEHDR* header = nullptr;
    while (m_done.Pop(&header)) {
      header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
      m_handedBack.fetch_add(1, std::memory_order_acq_rel);
      Deliver(MM_WOM_DONE, reinterpret_cast<uintptr_t>(header));
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_delivered;
        m_deliveredChanged.notify_all();
      }
      if (m_hooks.delivered != nullptr) m_hooks.delivered(m_hooks.owner);
    }
  }
  Deliver(MM_WOM_CLOSE, 0);
  t_notifier = nullptr;
  // May delete this object: nothing of it is touched afterwards.
  if (m_hooks.closed != nullptr) m_hooks.closed(m_hooks.owner);
}
