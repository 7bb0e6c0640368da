// Waits on the mutexes of lock objects and named locks.

#include "runtime/core/locks/lock_waits.h"

#include <algorithm>

#include "platform/os/errors/system_error.h"
#include "platform/os/time/tick_clock.h"
#include "runtime/core/core_internal.h"

namespace runcore {

using platform::os::Mutex;
using platform::os::WaitResult;

void lock_service_failed(PCB* pcb, const char* insert, int32_t mode) {
  pcb->vector.QTR1MESS(pcb, 34, mode, 1, insert);
  abnormal_end(pcb, 0, 34);
}

// Negative seconds become a poll that does not block. INT32_MAX / 1000 is 2147483, so 2147483
// seconds still fit as 2147483000 ms, while 2147484 would overflow the product and becomes a wait
// without limit.
int32_t seconds_to_wait(int32_t seconds) {
  if (seconds < 0) return 0;
  if (seconds > INT32_MAX / 1000) return platform::os::kWaitForever;
  return seconds * 1000;
}

int32_t wait_for_locks(PCB* pcb, std::vector<Mutex*> mutexes, int32_t milliseconds, LockFailure failure,
                       int32_t* out) {
  // `mutexes` is a copy, so sorting it by address leaves the caller's list as it was.
  std::sort(mutexes.begin(), mutexes.end());
  uint64_t start = platform::os::tick_count_ms();
  bool abandoned = false;
  WaitResult outcome = WaitResult::kAcquired;
  uint32_t error = 0;
  size_t taken = 0;
  for (; taken < mutexes.size(); ++taken) {
    int32_t remaining = milliseconds;
    if (milliseconds != platform::os::kWaitForever) {
      // One limit covers the whole list: of 50 ms with 30 spent on the first mutex, the second
      // gets 20. Once the limit is spent, the rest are still tried with 0.
      uint64_t spent = platform::os::tick_count_ms() - start;
      remaining = spent >= static_cast<uint64_t>(milliseconds) ? 0 : milliseconds - static_cast<int32_t>(spent);
    }
    outcome = mutexes[taken]->wait(remaining);
    if (outcome == WaitResult::kAbandoned) abandoned = true;
    else if (outcome != WaitResult::kAcquired) break;
  }
  if (taken < mutexes.size()) {
    // Read before the releases below, which could replace the system's last error.
    if (outcome == WaitResult::kFailed) error = platform::os::last_error();
    for (size_t i = 0; i < taken; ++i) mutexes[i]->release();
  } else if (!abandoned) {
    return 0;
  }
  if (failure != LockFailure::kReport) {
    int32_t mode = failure == LockFailure::kEndRunMode0 ? 0 : 1;
    if (abandoned && taken == mutexes.size()) lock_service_failed(pcb, "ABANDONED", mode);
    if (outcome == WaitResult::kTimedOut) lock_service_failed(pcb, "TIMEOUT", mode);
    lock_service_failed(pcb, system_error_insert(error).c_str(), mode);
  }
  // A full count here means an abandoned wait, since a clean one has already returned 0; the
  // caller must still release the mutexes.
  if (taken == mutexes.size()) {
    *out = 0;
    return kLockAbandoned;
  }
  if (outcome == WaitResult::kTimedOut) {
    *out = 0;
    return kLockTimedOut;
  }
  *out = static_cast<int32_t>(error);
  return kLockFailed;
}

}  // namespace runcore
