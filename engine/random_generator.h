#pragma once
// The engine's source of noise and sample-and-hold values: the classic
// portable linear congruential generator (multiplier 1103515245, increment
// 12345, bits 16..30 of the state), giving integers 0..32767 inclusive.
// Chosen for being tiny, allocation-free and reproducible from a seed.

#include <atomic>
#include <cstdint>

// The same sequence on a plain state, for a frame loop that keeps it in a register.
struct RandomStream {
  static constexpr uint32_t kMultiplier = 1103515245u;
  static constexpr uint32_t kIncrement = 12345u;

  uint32_t state;

  int Next() {
    state = state * kMultiplier + kIncrement;
    return static_cast<int>((state >> 16) & 0x7fffu);
  }

  // The state after draws more draws, by composing the step with itself
  // (log2 draws squarings), so two oscillators can draw side by side from
  // the places one after the other would have reached.
  static uint32_t StateAfter(uint32_t state, uint32_t draws) {
    uint32_t multiplier = kMultiplier, increment = kIncrement;  // one step: x -> m x + c
    for (; draws != 0; draws >>= 1) {
      if (draws & 1u) state = state * multiplier + increment;
      increment = increment * multiplier + increment;  // the step twice: m (m x + c) + c
      multiplier *= multiplier;
    }
    return state;
  }
};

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
