/*
 * Draws through a local copy of the atomic state, then stores it.
 */
#include "engine/random_generator.h"

int CRandomGenerator::Next() {
  RandomStream stream{m_state.load(std::memory_order_relaxed)};
  const int r = stream.Next();
  m_state.store(stream.state, std::memory_order_relaxed);
  return r;
}
