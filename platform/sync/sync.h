#pragma once
// Threads and locks as the rest of the program uses them: a critical section with
// a scoped guard, an auto-reset event with a timed wait, a thread with a timed
// wait and a forced end, and a sleep.
//
// A forced end cannot kill a thread safely on Linux. ForceEnd() abandons the
// thread instead: the layer's blocking calls made on it (SleepMs, CEvent::Wait,
// the message box) return at once from then on, and ThreadGate lets the thread's
// own code find out, without a race, whether it may still touch what its
// creator owns.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// The core's three locks (the panel's, the block configuration's and the line-out's
// buffer lock) are never held together: each is made with its name, and every build
// but Release ends the process, naming both, when a thread that holds one takes
// another. Other locks are made without a name and are not checked.
class CCriticalSection {
 public:
  CCriticalSection() = default;
  explicit CCriticalSection(const char* neverNestedName) : m_neverNestedName(neverNestedName) {}
  void Lock();
  void Unlock();

 private:
  std::mutex m_mutex;
  const char* const m_neverNestedName = nullptr;
};

// False in the build that does not check (Release).
bool NeverNestedLocksChecked();

class CLockGuard {
 public:
  explicit CLockGuard(CCriticalSection& section) : m_section(section) { m_section.Lock(); }
  ~CLockGuard() { m_section.Unlock(); }
  CLockGuard(const CLockGuard&) = delete;
  CLockGuard& operator=(const CLockGuard&) = delete;

 private:
  CCriticalSection& m_section;
};

// Auto-reset: a successful Wait consumes the signal. Not signalled at creation.
class CEvent {
 public:
  void Set();
  // True when signalled within timeoutMs; false on time-out, or at once when the
  // calling thread has been abandoned by a forced end.
  bool Wait(unsigned timeoutMs);

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_signalled = false;
};

// Sleeps for ms milliseconds; returns early once the calling thread is abandoned.
void SleepMs(unsigned ms);

struct ThreadControl;  // shared between a CThread and the thread it runs

class CThread {
 public:
  using Procedure = unsigned (*)(void* argument);

  // Starts the thread at once; nullptr when it cannot be created.
  static std::unique_ptr<CThread> Create(Procedure procedure, void* argument);
  ~CThread();  // joins a finished thread; an abandoned one is left to end on its own

  // True when the thread has ended within timeoutMs.
  bool Wait(unsigned timeoutMs);
  // Abandons the thread (see above). Returns once the thread is outside every
  // ThreadGate, so that from then on it touches nothing its creator owns.
  void ForceEnd();

  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

 private:
  CThread() = default;
  std::shared_ptr<ThreadControl> m_control;
};

// Held by a thread while it touches what its creator owns. Entered() is false
// once the thread has been abandoned; ForceEnd waits for an entered gate to close.
// On a thread that no CThread started, a gate is always entered.
class ThreadGate {
 public:
  ThreadGate();
  ~ThreadGate();
  bool Entered() const { return m_entered; }
  ThreadGate(const ThreadGate&) = delete;
  ThreadGate& operator=(const ThreadGate&) = delete;

 private:
  bool m_entered;
};

// True on a thread that has been abandoned by ForceEnd.
bool CurrentThreadAbandoned();

// Names the calling thread for debuggers and process listings (at most 15 characters).
void SetCurrentThreadName(const char* name);

// Gives the calling thread a modest real-time priority, as audio threads have, so
// that a loaded machine's other work cannot delay it. False where the system does
// not permit it; the thread then stays as it was.
bool RaiseCurrentThreadPriority();

// For blocking calls outside this file (the message box): while one of these lives
// on a CThread's thread, ForceEnd calls wake(context) once, from the thread that
// forces the end, so the blocking call can return. Register first, then check
// CurrentThreadAbandoned() before blocking: an end forced before the registration
// is seen by that check, one forced after it calls wake. Once the destructor has
// returned, wake is never called. On a thread no CThread started it does nothing.
class AbandonWakeup {
 public:
  using WakeFunction = void (*)(void* context);
  AbandonWakeup(WakeFunction wake, void* context);
  ~AbandonWakeup();
  AbandonWakeup(const AbandonWakeup&) = delete;
  AbandonWakeup& operator=(const AbandonWakeup&) = delete;

 private:
  friend class CThread;      // ForceEnd calls m_wake
  ThreadControl* m_control;  // the calling thread's, which outlives this object
  WakeFunction m_wake;
  void* m_context;
};
