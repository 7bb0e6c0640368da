// Atomic changes of 32-bit counters that live inside shared records (object
// reference counts, use counts), whatever thread changes them.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform::os {

inline int32_t interlocked_increment(int32_t* value) {
  return std::atomic_ref<int32_t>(*value).fetch_add(1) + 1;
}
inline int32_t interlocked_decrement(int32_t* value) {
  return std::atomic_ref<int32_t>(*value).fetch_sub(1) - 1;
}
inline int32_t interlocked_exchange(int32_t* value, int32_t new_value) {
  return std::atomic_ref<int32_t>(*value).exchange(new_value);
}
// Returns the value found; it was replaced when it equalled `expected`.
inline int32_t interlocked_compare_exchange(int32_t* value, int32_t new_value, int32_t expected) {
  std::atomic_ref<int32_t>(*value).compare_exchange_strong(expected, new_value);
  return expected;
}

}  // namespace platform::os
