/*
 * Runs the real render thread against a fake owner and gives the tests ways to stop it, abandon it
 * and watch what it does. TransportRun and the thread each hold a reference to one Shared block,
 * which carries the owner and a flag set once the thread procedure returns. The message box
 * recorder and the tone measurement let a test check what the thread reported and played.
 */
#include "transport_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/message_box/message_box.h"

// Once released, the owner answers 1 without touching the panel lock, so a late reader is told to
// stop and is counted apart from the normal reads.
int FakeOwner::ReadStopRequested() {
  if (m_released.load(std::memory_order_relaxed)) {
    m_readsAfterRelease.fetch_add(1, std::memory_order_relaxed);
    return 1;
  }
  m_reads.fetch_add(1, std::memory_order_relaxed);
  CLockGuard guard(m_panelLock);
  return m_stopRequested;
}

void FakeOwner::RequestStop() {
  CLockGuard guard(m_panelLock);
  m_stopRequested = 1;
}

TransportRun::TransportRun() : m_shared(std::make_shared<Shared>()) {
  // The thread gets its own heap-held reference, so Shared outlives this object if the thread is
  // still running after a forced end.
  auto* handedOver = new std::shared_ptr<Shared>(m_shared);
  m_thread = CThread::Create(Procedure, handedOver);
  if (!m_thread) {
    // Without a thread Procedure never runs, so its reference is freed here.
    delete handedOver;
    ADD_FAILURE() << "the render thread could not be created";
  }
}

TransportRun::~TransportRun() {
  if (m_thread) Stop();
  EXPECT_TRUE(WaitReturned(10000)) << "the render thread never returned";
}

unsigned TransportRun::Procedure(void* argument) {
  auto* shared = static_cast<std::shared_ptr<Shared>*>(argument);
  const unsigned result = RenderThreadProc(&(*shared)->owner);
  (*shared)->returned.store(1, std::memory_order_relaxed);
  // This may be the last reference, so the returned flag has to be stored before it goes.
  delete shared;
  return result;
}

// Needs a thread that has not been stopped or force-ended yet. The owner is released only after
// the wait, so reads made during an orderly stop count as normal ones.
bool TransportRun::Stop() {
  Owner().RequestStop();
  const bool ended = m_thread->Wait(2000);
  if (!ended) m_thread->ForceEnd();
  Owner().Release();
  m_thread.reset();
  return ended;
}

void TransportRun::ForceEnd() {
  m_thread->ForceEnd();
  Owner().Release();
  m_thread.reset();
}

bool TransportRun::WaitReturned(unsigned timeoutMs) {
  return WaitFor([this] { return m_shared->returned.load(std::memory_order_relaxed) != 0; }, timeoutMs);
}

namespace {

std::mutex g_boxMutex;
std::vector<std::string> g_boxTexts;
std::atomic<int> g_holdBoxesOpen{0};
std::atomic<int> g_boxesShowing{0};

// The lock covers only the recording, so Texts can be read while a box is held open.
void RecordBox(const char*, const char* text) {
  {
    std::lock_guard<std::mutex> guard(g_boxMutex);
    g_boxTexts.emplace_back(text);
  }
  g_boxesShowing.fetch_add(1, std::memory_order_relaxed);
  // SleepMs returns at once on an abandoned thread, so this spins only then.
  while (g_holdBoxesOpen.load(std::memory_order_relaxed) && !CurrentThreadAbandoned()) SleepMs(5);
  g_boxesShowing.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder(bool holdOpen) {
  {
    std::lock_guard<std::mutex> guard(g_boxMutex);
    g_boxTexts.clear();
  }
  g_holdBoxesOpen.store(holdOpen ? 1 : 0, std::memory_order_relaxed);
  SetMessageBoxPresenter(RecordBox);
}

MessageBoxRecorder::~MessageBoxRecorder() {
  // Lowering the flag first lets any box still held open return.
  g_holdBoxesOpen.store(0, std::memory_order_relaxed);
  SetMessageBoxPresenter(nullptr);
}

std::vector<std::string> MessageBoxRecorder::Texts() const {
  std::lock_guard<std::mutex> guard(g_boxMutex);
  return g_boxTexts;
}

int MessageBoxRecorder::Showing() const { return g_boxesShowing.load(std::memory_order_relaxed); }

void ResetEngine() {
  g_synth.~CSynthEngine();
  new (&g_synth) CSynthEngine();
}

// Counts sign changes of the two bytes of each frame, summed and centred on 256. Values from -4 to
// 4 keep the previous side, so small noise around the centre adds no crossings. A cycle crosses
// twice: 880 crossings in 44100 frames at a rate of 44100 give 440 Hz. Needs at least one whole
// frame.
double ToneHz(const std::vector<uint8_t>& bytes, int sampleRate) {
  const size_t frames = bytes.size() / 2;
  int crossings = 0;
  int side = 0;
  for (size_t i = 0; i < frames; ++i) {
    const int value = bytes[2 * i] + bytes[2 * i + 1] - 256;
    const int now = value > 4 ? 1 : value < -4 ? -1 : side;
    if (side != 0 && now != side) ++crossings;
    side = now;
  }
  return crossings / 2.0 * sampleRate / static_cast<double>(frames);
}

bool WaitPlayed(VirtualWaveDevice& device, size_t count, unsigned timeoutMs) {
  return WaitFor([&] { return device.Played().size() >= count; }, timeoutMs);
}
