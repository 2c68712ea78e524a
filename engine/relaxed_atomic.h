#pragma once
// Every engine field is shared between the front panel and the render thread
// without a lock; one indivisible access per read or write is all it needs.

#include <atomic>
#include <type_traits>

namespace engine_detail {

template <class T>
inline T Load(const std::atomic<T>& field) {
  return field.load(std::memory_order_relaxed);
}

template <class T>
inline void Store(std::atomic<T>& field, std::type_identity_t<T> value) {
  field.store(value, std::memory_order_relaxed);
}

}  // namespace engine_detail
