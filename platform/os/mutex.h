// Process-private mutexes with the semantics the runtime relies on: owned by a
// thread, recursive (each take needs its own release), waits with a time-out,
// and an "abandoned" outcome when the owning thread ended without releasing.
// After an abandoned wait the caller owns the mutex, as after a normal one.
#pragma once

#include <cstdint>
#include <memory>

namespace platform::os {

enum class WaitResult { kAcquired, kAbandoned, kTimedOut, kFailed };

// Wait time in milliseconds; kWaitForever (-1) waits without limit.
inline constexpr int32_t kWaitForever = -1;

class Mutex {
 public:
  // A new unowned mutex, or null when the system refuses (see last_error()).
  static std::unique_ptr<Mutex> create();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  WaitResult wait(int32_t milliseconds);
  // False with last_error() kErrorNotOwner (288) when the caller does not own
  // the mutex.
  bool release();

 private:
  Mutex() = default;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::os
