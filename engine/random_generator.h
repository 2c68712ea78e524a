#pragma once
// The engine's source of noise and sample-and-hold values: the classic
// portable linear congruential generator (multiplier 1103515245, increment
// 12345, bits 16..30 of the state), giving integers 0..32767 inclusive.
// Chosen for being tiny, allocation-free and reproducible from a seed.

#include <atomic>
#include <cstdint>

class CRandomGenerator {
 public:
  static constexpr int kMax = 32767;

  explicit CRandomGenerator(uint32_t seed = 1) : m_state(seed) {}

  void Seed(uint32_t seed) { m_state.store(seed, std::memory_order_relaxed); }
  uint32_t State() const { return m_state.load(std::memory_order_relaxed); }

  // 0..kMax inclusive. Only the render thread draws; the state is atomic so
  // that a stray second caller is a lost update rather than a data race.
  int Next();

 private:
  std::atomic<uint32_t> m_state;
};
