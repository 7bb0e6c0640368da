// The layer's three process-wide reentrant locks (0 the engine's, 1 the API
// lock, 2 for callers) and the legacy-platform flag that makes the drawing
// wrappers take the API lock.
#pragma once

#include <mutex>

namespace printplatform {

inline constexpr int kApiLock = 1;

// Null for a number other than 0, 1 or 2.
std::recursive_mutex* api_lock(int number);

// Holds API lock 1 for a scope.
class ApiLockGuard {
 public:
  ApiLockGuard() { api_lock(kApiLock)->lock(); }
  ~ApiLockGuard() { api_lock(kApiLock)->unlock(); }
  ApiLockGuard(const ApiLockGuard&) = delete;
  ApiLockGuard& operator=(const ApiLockGuard&) = delete;
};

bool legacy_platform();
void set_legacy_platform();

}  // namespace printplatform
