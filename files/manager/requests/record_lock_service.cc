/*
 * Guards the current open's lock range in two layers: the lock tables of the file's opens settle
 * conflicts inside the process, and the system lock settles them between processes.
 * lock_current_record checks the other opens, enters the range in its own table and then asks the
 * system, and kOpenCurrentLock records success for unlock_current_record. The remembered single
 * lock keeps its own copy of the range, so it can be released after the lock range has moved on.
 */
#include "files/manager/requests/record_lock_service.h"

#include <algorithm>

#include "files/manager/library/termination.h"
#include "files/manager/os/byte_range_locks.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper {
namespace {

constexpr uint32_t kFirstInterval = 1;
constexpr uint32_t kLongestInterval = 2000;

FmFile& file() { return *current_file().file; }
FmOpen& open() { return *current_file().open; }

// Files held or used by this process alone keep their record locks in the
// lock tables only.
bool locks_in_system() { return (file().flags & (kFileHeldExclusively | kFileExclusiveOpen)) == 0; }

bool closed_with_write_error() { return !(file().os.state & kOsOpen) && file().deferred_error != kFmOk; }

// One try of the system lock, without waiting: 0 granted, 0x0099 refused,
// or an error.
FmResultCode try_system_lock() {
  uint16_t granted = 0;
  FmResultCode code = os_lock_record(file().os, open().lock_length, open().lock_offset, 0, granted);
  if (code != kFmOk) return code;
  return granted ? kFmOk : kFmRecordLocked;
}

}  // namespace

uint32_t next_retry_interval(uint32_t previous) {
  // The waits run 1, 2, 4 and so on up to 1024; the next doubling, 2048, is cut to 2000 and stays
  // there.
  return previous == 0 ? kFirstInterval : std::min(2 * previous, kLongestInterval);
}

bool wait_for_retry(uint32_t interval) { return wait_with_termination(interval) != WaitOutcome::kTerminated; }

bool locked_by_other_open() {
  FmOpen* self = current_file().open;
  for (FmOpen* other = file().first_open; other != nullptr; other = other->next) {
    if (other != self && other->lock_count != 0 && find_record_lock(other, self->lock_offset) != nullptr) return true;
  }
  return false;
}

FmResultCode lock_current_record(uint8_t mode, LockWait wait) {
  if (closed_with_write_error()) return file().deferred_error;
  // A conflict inside the process is answered at once, even with kWait; only a refusal by the
  // system is polled.
  if (locked_by_other_open()) return kFmRecordLocked;
  FmOpen& self = open();
  if (self.lock_length == 0) return kFmLockNotHeld;
  // The table entry comes first, so running out of memory here leaves no system lock without an
  // entry. Any failure below, termination included, takes the entry out again.
  if (FmResultCode code = add_record_lock(&self, self.lock_offset, self.lock_length); code != kFmOk) return code;
  if (locks_in_system()) {
    FmResultCode code = wait == LockWait::kNoWait ? try_system_lock() : retry_until_free(kFmRecordLocked, try_system_lock);
    if (code != kFmOk) {
      remove_record_lock(&self, self.lock_offset);
      return code;
    }
  }
  self.flags |= kOpenCurrentLock;
  if (mode == 1) {
    self.flags |= kOpenSingleLock;
  } else {
    self.flags &= ~kOpenSingleLock;
  }
  return kFmOk;
}

void unlock_current_record() {
  FmOpen& self = open();
  if (closed_with_write_error() || self.lock_count == 0 || !(self.flags & kOpenCurrentLock)) {
    self.flags &= ~kOpenSingleLock;
    return;
  }
  self.flags &= ~kOpenCurrentLock;
  remove_record_lock(&self, self.lock_offset);
  if (locks_in_system()) os_unlock_record(file().os, self.lock_length, self.lock_offset);
}

void remember_single_lock() {
  FmOpen& self = open();
  self.single_in_use = true;
  self.single_offset = self.lock_offset;
  self.single_length = self.lock_length;
}

void release_single_lock() {
  FmOpen& self = open();
  if (!self.single_in_use) return;
  remove_record_lock(&self, self.single_offset);
  if (locks_in_system()) os_unlock_record(file().os, self.single_length, self.single_offset);
  self.single_in_use = false;
}

}  // namespace filekeeper
