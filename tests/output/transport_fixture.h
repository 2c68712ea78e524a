#pragma once
// What the transport tests share: a stand-in for the panel (a lock and a stop
// flag, stopped the way the panel stops its render thread), waits on the device,
// and a fixture on the panel's starting sound.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/synth_engine.h"
#include "output/render_thread.h"
#include "platform/sync/sync.h"
#include "platform/wave/virtual/wave_virtual.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_debug_log.h"
#include "tests/support/twin_engine.h"

// The panel's side of the render thread. Once released (the panel has stopped its
// thread and may free itself) any further read is counted as a fault instead of
// being served.
class FakeOwner : public CRenderThreadOwner {
 public:
  int ReadStopRequested() override;
  void OnOutputGone() override;
  void RequestStop();
  void Release() { m_released.store(1, std::memory_order_relaxed); }
  int Reads() const { return m_reads.load(std::memory_order_relaxed); }
  int ReadsAfterRelease() const { return m_readsAfterRelease.load(std::memory_order_relaxed); }
  int GoneReports() const { return m_goneReports.load(std::memory_order_relaxed); }

 private:
  CCriticalSection m_panelLock{"m_panelLock"};
  int m_stopRequested = 0;
  std::atomic<int> m_reads{0};
  std::atomic<int> m_released{0};
  std::atomic<int> m_readsAfterRelease{0};
  std::atomic<int> m_goneReports{0};
};

// One run of the render thread, started as the panel starts it. The thread's
// procedure is wrapped only to note when it has returned.
class TransportRun {
 public:
  TransportRun();
  ~TransportRun();  // waits for the thread to return (generous bound)

  // The panel's stop: flag under the lock, wait up to 2000 ms, force the end
  // otherwise, drop the handle and release the owner. True when the thread ended
  // by itself within the wait.
  bool Stop();
  // Forces the end at once, without a stop request, and releases the owner.
  void ForceEnd();
  // True once RenderThreadProc has returned, waiting at most timeoutMs.
  bool WaitReturned(unsigned timeoutMs);
  // True when the thread ended within timeoutMs, seen through its handle.
  bool WaitThread(unsigned timeoutMs) { return m_thread->Wait(timeoutMs); }

  FakeOwner& Owner() { return m_shared->owner; }

 private:
  struct Shared {
    FakeOwner owner;
    std::atomic<int> returned{0};
  };
  static unsigned Procedure(void* argument);

  // Shared with the thread; kept alive past a forced end until the thread returns.
  std::shared_ptr<Shared> m_shared;
  std::unique_ptr<CThread> m_thread;
};

// Polls until the device has played at least `count` buffers; false after timeoutMs.
bool WaitPlayed(VirtualWaveDevice& device, size_t count, unsigned timeoutMs);
// Polls a condition every 5 ms; false after timeoutMs.
template <class Condition>
bool WaitFor(Condition condition, unsigned timeoutMs) {
  for (unsigned waited = 0; !condition(); waited += 5) {
    if (waited >= timeoutMs) return false;
    SleepMs(5);
  }
  return true;
}

// A fresh g_synth on the panel's starting sound, blocks of 2048 frames, and the
// virtual device removed after each test.
class PanelSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    SetPanelSound(g_synth);
    g_blockConfig.SetBlockLength(2048);
  }
  void TearDown() override { VirtualWaveDevice::Uninstall(); }

  ScratchDebugLog m_log;
};
