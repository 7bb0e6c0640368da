// Process-private mutexes with the semantics the runtime relies on: owned by a
// thread, recursive (each take needs its own release), waits with a time-out,
// and an "abandoned" outcome when the owning thread ended without releasing.
// After an abandoned wait the caller owns the mutex, as after a normal one.
//
// Fault points (COBPLAT_FAULT, tests only) for a mutex created with a name:
// "mutex_abandoned:<name>" and "mutex_timeout:<name>" make a wait answer that
// outcome (the abandoned wait owns the mutex, the timed-out one does not),
// "mutex_wait:<name>=N" fails a wait with system error N, and
// "mutex_release:<name>=N" fails a release with error N after releasing, so
// the mutex is never left owned by the fault. The list is read when the mutex
// is taken (the release fails only when it was set then): outside tests a
// take and a release look at the environment once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::os {

enum class WaitResult { kAcquired, kAbandoned, kTimedOut, kFailed };

// Wait time in milliseconds; kWaitForever (-1) waits without limit.
inline constexpr int32_t kWaitForever = -1;

class Mutex {
 public:
  // A new unowned mutex, or null when the system refuses (see last_error()).
  // `name` only names the mutex's fault points.
  static std::unique_ptr<Mutex> create(std::string_view name = {});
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
  std::string name_;
};

}  // namespace platform::os
