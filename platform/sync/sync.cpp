// Threads, events and sleeps with a forced end that abandons rather than kills.
//
// Each CThread shares one ThreadControl with the thread it runs. The thread keeps
// its own reference for as long as it runs, so an abandoned thread that outlives
// its CThread never touches freed memory. A forced end sets `abandoned`, then wakes
// every blocking call registered on the thread (AbandonWakeup), then waits until the
// thread holds no ThreadGate.
#include "platform/sync/sync.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

struct ThreadControl {
  std::mutex mutex;
  std::condition_variable changed;  // finished, abandoned, a gate closed
  std::atomic<int> abandoned{0};    // written under mutex; read without it by waits
  bool finished = false;
  int gatesHeld = 0;
  std::vector<AbandonWakeup*> wakeups;  // registered blocking calls
  std::thread::id threadId;
  std::thread thread;
};

namespace {

thread_local ThreadControl* t_current = nullptr;
// The never-nested lock this thread holds, if any.
thread_local const char* t_neverNestedHeld = nullptr;

using Clock = std::chrono::steady_clock;

void WakeCondition(void* context) {
  auto* event = static_cast<std::pair<std::mutex*, std::condition_variable*>*>(context);
  // Taking the waiter's mutex orders this notify after its predicate check.
  { std::lock_guard<std::mutex> lock(*event->first); }
  event->second->notify_all();
}

}  // namespace

AbandonWakeup::AbandonWakeup(WakeFunction wake, void* context)
    : m_control(t_current), m_wake(wake), m_context(context) {
  if (m_control == nullptr) return;
  std::lock_guard<std::mutex> lock(m_control->mutex);
  m_control->wakeups.push_back(this);
}

AbandonWakeup::~AbandonWakeup() {
  if (m_control == nullptr) return;
  std::lock_guard<std::mutex> lock(m_control->mutex);
  auto& list = m_control->wakeups;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == this) {
      list.erase(it);
      break;
    }
  }
}

bool NeverNestedLocksChecked() {
#ifdef TINKERTONE_CHECK_LOCKS
  return true;
#else
  return false;
#endif
}

void CCriticalSection::Lock() {
#ifdef TINKERTONE_CHECK_LOCKS
  if (m_neverNestedName != nullptr && t_neverNestedHeld != nullptr) {
    std::fprintf(stderr, "lock order: %s taken while %s is held\n", m_neverNestedName, t_neverNestedHeld);
    std::abort();
  }
#endif
  m_mutex.lock();
  if (m_neverNestedName != nullptr) t_neverNestedHeld = m_neverNestedName;
}

void CCriticalSection::Unlock() {
  if (m_neverNestedName != nullptr) t_neverNestedHeld = nullptr;
  m_mutex.unlock();
}

void CEvent::Set() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_signalled = true;
  m_changed.notify_one();
}

bool CEvent::Wait(unsigned timeoutMs) {
  std::pair<std::mutex*, std::condition_variable*> self(&m_mutex, &m_changed);
  AbandonWakeup wakeup(WakeCondition, &self);
  ThreadControl* control = t_current;
  auto abandoned = [control] {
    return control != nullptr && control->abandoned.load(std::memory_order_relaxed) != 0;
  };
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_signalled || abandoned(); });
  if (abandoned() || !m_signalled) return false;
  m_signalled = false;
  return true;
}

void SleepMs(unsigned ms) {
  ThreadControl* control = t_current;
  if (control == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  std::unique_lock<std::mutex> lock(control->mutex);
  control->changed.wait_for(lock, std::chrono::milliseconds(ms),
                            [control] { return control->abandoned.load(std::memory_order_relaxed) != 0; });
}

bool CurrentThreadAbandoned() {
  ThreadControl* control = t_current;
  return control != nullptr && control->abandoned.load(std::memory_order_relaxed) != 0;
}

std::unique_ptr<CThread> CThread::Create(Procedure procedure, void* argument) {
  std::unique_ptr<CThread> created(new (std::nothrow) CThread());
  if (!created) return nullptr;
  auto control = std::make_shared<ThreadControl>();
  std::lock_guard<std::mutex> lock(control->mutex);  // the thread starts once we are done here
  try {
    control->thread = std::thread([control, procedure, argument] {
      { std::lock_guard<std::mutex> wait(control->mutex); }
      t_current = control.get();
      procedure(argument);
      t_current = nullptr;
      std::lock_guard<std::mutex> done(control->mutex);
      control->finished = true;
      control->changed.notify_all();
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  control->threadId = control->thread.get_id();
  created->m_control = std::move(control);
  return created;
}

CThread::~CThread() {
  std::unique_lock<std::mutex> lock(m_control->mutex);
  bool join = m_control->finished;
  lock.unlock();
  if (join && m_control->threadId != std::this_thread::get_id()) {
    m_control->thread.join();
  } else {
    // Abandoned or still running: it ends on its own and keeps its control alive.
    m_control->thread.detach();
  }
}

bool CThread::Wait(unsigned timeoutMs) {
  std::unique_lock<std::mutex> lock(m_control->mutex);
  return m_control->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [this] { return m_control->finished; });
}

void CThread::ForceEnd() {
  ThreadControl& control = *m_control;
  std::unique_lock<std::mutex> lock(control.mutex);
  control.abandoned.store(1, std::memory_order_relaxed);
  control.changed.notify_all();
  for (AbandonWakeup* wakeup : control.wakeups) wakeup->m_wake(wakeup->m_context);
  // A thread cannot wait for its own gates to close.
  if (control.threadId == std::this_thread::get_id()) return;
  control.changed.wait(lock, [&] { return control.gatesHeld == 0 || control.finished; });
}

ThreadGate::ThreadGate() : m_entered(true) {
  ThreadControl* control = t_current;
  if (control == nullptr) return;
  std::lock_guard<std::mutex> lock(control->mutex);
  if (control->abandoned.load(std::memory_order_relaxed) != 0) {
    m_entered = false;
    return;
  }
  ++control->gatesHeld;
}

ThreadGate::~ThreadGate() {
  ThreadControl* control = t_current;
  if (control == nullptr || !m_entered) return;
  std::lock_guard<std::mutex> lock(control->mutex);
  --control->gatesHeld;
  control->changed.notify_all();
}

void SetCurrentThreadName(const char* name) { pthread_setname_np(pthread_self(), name); }

bool RaiseCurrentThreadPriority() {
  // Below a JACK server's own threads and the usual audio threads, above all else.
  constexpr int kPriority = 10;
  sched_param param{};
  param.sched_priority = kPriority;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}
