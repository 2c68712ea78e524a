#pragma once
// A value too large for one atomic, handed from one writing thread to one reading
// thread without a lock: three slots, the writer filling its own and swapping it
// with the middle one, the reader swapping the middle one for its own when the
// writer has put a newer value there. Neither waits, copies on the reader's side
// or allocates, and the value the reader took stays whole until its next Take.
#include <atomic>
#include <type_traits>

template <class T>
class LatestValue {
  static_assert(std::is_trivially_copyable_v<T>, "swapped between threads as plain bytes");

 public:
  // The writer's thread, one at a time.
  void Publish(const T& value) {
    m_slots[m_back] = value;
    m_back = m_middle.exchange(m_back | kFresh, std::memory_order_acq_rel) & kSlot;
  }

  // The reader's thread: the value published last, or what the last Take gave when nothing since.
  const T& Take() {
    if ((m_middle.load(std::memory_order_relaxed) & kFresh) != 0) {
      m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & kSlot;
    }
    return m_slots[m_front];
  }

 private:
  static constexpr int kSlot = 3;
  static constexpr int kFresh = 4;

  T m_slots[3]{};
  int m_back = 0;  // the writer's
  std::atomic<int> m_middle{1};
  int m_front = 2;  // the reader's
};
