#pragma once
// A fixed-capacity ring of trivially copyable items for one producer and one
// consumer at a time: it never blocks and never allocates, so the real-time audio
// thread may use either end. The indices are 32-bit atomics with acquire/release
// ordering, which hands the item written before an index store to whoever reads
// that index; this is also what lets a new producer or consumer take over an end
// after the old one has stopped.
#include <atomic>
#include <cstdint>

template <typename Item, uint32_t Capacity>
class SpscRing {
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

 public:
  bool Push(const Item& item) {
    uint32_t head = m_head.load(std::memory_order_acquire);
    if (head - m_tail.load(std::memory_order_acquire) == Capacity) return false;
    m_items[head & (Capacity - 1)] = item;
    m_head.store(head + 1, std::memory_order_release);
    return true;
  }

  // The oldest item, left in place; false when empty.
  bool Peek(Item* item) const {
    uint32_t tail = m_tail.load(std::memory_order_acquire);
    if (m_head.load(std::memory_order_acquire) == tail) return false;
    *item = m_items[tail & (Capacity - 1)];
    return true;
  }

  bool Pop(Item* item) {
    if (!Peek(item)) return false;
    m_tail.store(m_tail.load(std::memory_order_acquire) + 1, std::memory_order_release);
    return true;
  }

 private:
  Item m_items[Capacity] = {};
  std::atomic<uint32_t> m_head{0};  // next slot to write
  std::atomic<uint32_t> m_tail{0};  // next slot to read
};
