#include "engine/random_generator.h"

int CRandomGenerator::Next() {
  const uint32_t next = m_state.load(std::memory_order_relaxed) * 1103515245u + 12345u;
  m_state.store(next, std::memory_order_relaxed);
  return static_cast<int>((next >> 16) & 0x7fffu);
}
