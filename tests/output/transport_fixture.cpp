#include "transport_fixture.h"

#include <gtest/gtest.h>

int FakeOwner::ReadStopRequested() {
  if (m_released.load(std::memory_order_relaxed)) {
    m_readsAfterRelease.fetch_add(1, std::memory_order_relaxed);
    return 1;
  }
  m_reads.fetch_add(1, std::memory_order_relaxed);
  CLockGuard guard(m_panelLock);
  return m_stopRequested;
}

void FakeOwner::OnOutputGone() {
  // After release the panel may be gone: a report then is a fault like a late read.
  if (m_released.load(std::memory_order_relaxed)) {
    m_readsAfterRelease.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  m_goneReports.fetch_add(1, std::memory_order_relaxed);
}

void FakeOwner::RequestStop() {
  CLockGuard guard(m_panelLock);
  m_stopRequested = 1;
}

TransportRun::TransportRun() : m_shared(std::make_shared<Shared>()) {
  auto* handedOver = new std::shared_ptr<Shared>(m_shared);
  m_thread = CThread::Create(Procedure, handedOver);
  if (!m_thread) {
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
  delete shared;
  return result;
}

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

bool WaitPlayed(VirtualWaveDevice& device, size_t count, unsigned timeoutMs) {
  return WaitFor([&] { return device.Played().size() >= count; }, timeoutMs);
}
