// The record-lock service of the organizations that lock records by their
// byte range (sequential and relative files). Everything works on the
// current FmFile and FmOpen: the range to lock is the open's lock range,
// entered in its lock table and, unless the file is held or used by this
// process alone, locked in the system so that other processes see it.
#pragma once

#include <cstdint>

#include "files/manager/filekeeper.h"

namespace filekeeper {

inline constexpr FmResultCode kFmRecordLocked = 0x0099;

enum class LockWait { kWait, kNoWait };

// Locks the lock range in mode 1 (the single lock that goes by itself) or 2
// (kept until UNLOCK or CLOSE). Answers 0, 0x0099 (held by another open of
// the process, or by another process when not waiting), 0x0130 (a range of
// length 0), 0x020130 (termination while waiting), a stored write error or
// an error of the lock table or of the system.
FmResultCode lock_current_record(uint8_t mode, LockWait wait);
// Lets go of the lock range's lock when this open holds it.
void unlock_current_record();
// The lock range becomes the remembered single lock.
void remember_single_lock();
// Lets go of the remembered single lock, if any.
void release_single_lock();
// Whether another open of the same file holds a record lock that starts at
// the lock range's offset.
bool locked_by_other_open();

// Polls `attempt` until it answers something other than `busy`: 1 ms after
// the first refusal, doubling up to every two seconds; the termination
// flag ends the wait with 0x020130.
template <typename Attempt>
FmResultCode retry_until_free(FmResultCode busy, Attempt&& attempt);

// The poll interval after `previous` (0 for the first wait).
uint32_t next_retry_interval(uint32_t previous);
bool wait_for_retry(uint32_t interval);  // false when termination was asked

template <typename Attempt>
FmResultCode retry_until_free(FmResultCode busy, Attempt&& attempt) {
  for (uint32_t interval = 0;;) {
    FmResultCode code = attempt();
    if (code != busy) return code;
    interval = next_retry_interval(interval);
    if (!wait_for_retry(interval)) return kFmTerminated;
  }
}

}  // namespace filekeeper
