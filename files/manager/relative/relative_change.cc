// WRITE by number and next, REWRITE and DELETE by number and of the current
// record, and the release of record locks, for relative files. Every change
// of a shared file happens under the lock of the slots it writes: a slot is
// locked and its header looked at again under the lock before a record is
// put there, so two processes writing the same new record number cannot
// both succeed.
#include <algorithm>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/relative/relative_operations.h"
#include "files/manager/relative/slot_access.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/requests/request_parameters.h"

namespace filekeeper::relative {
namespace {

constexpr FmResultCode kFmDuplicate = 0x0022;
constexpr FmResultCode kFmWriteOfZero = 0x0124;
constexpr FmResultCode kFmBelowMinimum = 0x0397;
constexpr FmResultCode kFmAboveMaximum = 0x0497;
constexpr uint32_t kWriteLocksFirst = 0x01;
constexpr uint32_t kDoNotWait = 0x02;
constexpr uint32_t kFillFlags = kPutWriteFull | kPutDropFull;

enum class Change { kWrite, kRewrite, kDelete };

FmResultCode check_rights(uint32_t right, uint32_t access) {
  uint32_t flags = this_open().flags;
  if ((flags & (right | access)) == (right | access)) return kFmOk;
  return (flags & (kOpenWrite | kOpenRewrite | kOpenDelete)) ? kFmNotAllowed : kFmNoRight;
}

FmResultCode take_record_length() {
  auto length = number_parameter(kParmRecordLength);
  if (!length) return kFmBadParameter;
  RelativeFile& state = file_state();
  if (*length > kLongestRecord || *length > state.max_record) return kFmAboveMaximum;
  if (*length < state.min_record) return kFmBelowMinimum;
  work().record_length = *length;
  return kFmOk;
}

void begin_update() {
  SlotWork& w = work();
  slot_release();
  w.extends = false;
  w.first_of_shared = false;
  w.lock_held = false;
  w.information = kFmOk;
  w.stored_from = UINT64_MAX;
  w.stored_to = 0;
}

// The slot's last byte must lie below the highest lockable offset.
FmResultCode check_lockable() {
  const FmOpen& open = this_open();
  if (open.lock_offset + open.lock_length > this_file().os.lockable_limit) return kFmBeyondLockable;
  return kFmOk;
}

// Positions at `index` with the slot as the lock range.
FmResultCode place(uint32_t index) {
  if (FmResultCode code = slot_reposition(index); code != kFmOk) return code;
  slot_set_lock_range();
  return check_lockable();
}

// The waits of one request for a slot locked elsewhere: the first after
// 1 ms, doubling up to every 2 s, as the lock service's own waits do. The
// lock is mostly held by another WRITE for one change, which a fixed 2 s
// wait would sit out long after it ended.
class RetryWait {
 public:
  FmResultCode operator()() {
    interval_ = next_retry_interval(interval_);
    return wait_for_retry(interval_) ? kFmOk : kFmTerminated;
  }

 private:
  uint32_t interval_ = 0;
};

FmResultCode lock_slot(LockWait wait) {
  FmResultCode code = lock_current_record(1, wait);
  work().lock_held = code == kFmOk;
  return code;
}

void append() {
  SlotWork& w = work();
  w.extends = true;
  w.first_of_shared = file_state().record_count == 0 && !is_unshared();
}

// Looks at the slot's header again: 0x0010 when it lies beyond the data,
// `present_answer` when a record is there.
FmResultCode recheck(uint32_t index, FmResultCode present_answer) {
  slot_release();
  if (FmResultCode code = slot_position(index); code != kFmOk) return code;
  uint8_t presence = 0;
  FmResultCode code = slot_check_header(presence);
  slot_release();
  if (code == kFmOk && presence == kSlotPresent) return present_answer;
  return code;
}

// After a refused lock: a record another process put there meanwhile
// answers `present_answer`; else wait and try again.
FmResultCode after_refusal(uint32_t index, FmResultCode present_answer, RetryWait& wait_a_while) {
  work().lock_held = false;
  if (FmResultCode code = refresh_count_if_shared(); code != kFmOk) return code;
  if (index < file_state().record_count) {
    if (FmResultCode code = recheck(index, present_answer); code != kFmOk) return code;
  }
  return wait_a_while();
}

// A WRITE that checks the slot first: an existing record answers 0x0022.
// The slot is locked and looked at again under the lock, also when it lies
// beyond the data, so a record another process wrote meanwhile is seen.
FmResultCode prepare_checked(uint32_t index) {
  RetryWait wait_a_while;
  for (;;) {
    if (FmResultCode code = place(index); code != kFmOk) return code;
    if (is_unshared() && index >= file_state().record_count) {
      append();
      return kFmOk;
    }
    if (FmResultCode code = recheck(index, kFmDuplicate); code != kFmOk && code != kFmEndOfData) return code;
    slot_set_lock_range();
    FmResultCode code = lock_slot(LockWait::kNoWait);
    if (code == kFmOk) {
      code = recheck(index, kFmDuplicate);
      if (code == kFmEndOfData) append();
      if (code != kFmOk && code != kFmEndOfData) return code;
      return slot_position(index);
    }
    if (code != kFmRecordLocked) return code;
    if (FmResultCode waited = after_refusal(index, kFmDuplicate, wait_a_while); waited != kFmOk) return waited;
  }
}

// A WRITE that locks the slot first and does not look for a record there.
FmResultCode prepare_locked(uint32_t index) {
  RetryWait wait_a_while;
  for (;;) {
    if (FmResultCode code = place(index); code != kFmOk) return code;
    FmResultCode code = lock_slot(work().wait);
    if (code == kFmOk) {
      if (FmResultCode refreshed = refresh_count_if_shared(); refreshed != kFmOk) return refreshed;
      if (index >= file_state().record_count) append();
      return slot_position(index);
    }
    if (code != kFmRecordLocked) return code;
    if (FmResultCode waited = after_refusal(index, kFmRecordLocked, wait_a_while); waited != kFmOk) return waited;
  }
}

// Empty slots from the count up to the target, which the position then
// names.
FmResultCode extend_to(uint32_t index) {
  RelativeFile& state = file_state();
  append();
  while (state.record_count < index) {
    if (FmResultCode code = slot_position(static_cast<uint32_t>(state.record_count)); code != kFmOk) return code;
    if (FmResultCode code = slot_put(nullptr, state.slot_size, kFillFlags); code != kFmOk) return code;
    ++state.record_count;
  }
  return slot_position(index);
}

// A WRITE beyond the count: the gap is filled with empty slots under a lock
// of the whole new range. `to_path` tells that no gap is left after all and
// the WRITE goes on as any other.
FmResultCode fill_gap(uint32_t index, bool& to_path) {
  RelativeFile& state = file_state();
  FmOpen& open = this_open();
  to_path = false;
  RetryWait wait_a_while;
  for (;;) {
    if (slot_position(index) != kFmOk) return kFmBeyondLimit;
    slot_set_lock_range();
    if (FmResultCode code = check_lockable(); code != kFmOk) return code;
    if (FmResultCode code = refresh_count_if_shared(); code != kFmOk) return code;
    if (index <= state.record_count) {
      to_path = true;
      return kFmOk;
    }
    if (is_unshared()) return extend_to(index);
    uint64_t start = state.record_count * state.slot_size;
    open.lock_offset = start;
    open.lock_length = static_cast<uint32_t>(uint64_t{index + 1} * state.slot_size - start);
    FmResultCode code = lock_slot(LockWait::kNoWait);
    if (code == kFmOk) {
      if (FmResultCode refreshed = refresh_count_if_shared(); refreshed != kFmOk) return refreshed;
      if (index < state.record_count) {
        unlock_current_record();
        open.flags &= ~kOpenSingleLock;
        work().lock_held = false;
        to_path = true;
        return kFmOk;
      }
      return extend_to(index);
    }
    if (code != kFmRecordLocked) return code;
    work().lock_held = false;
    if (FmResultCode waited = wait_a_while(); waited != kFmOk) return waited;
    if (FmResultCode refreshed = refresh_count_if_shared(); refreshed != kFmOk) return refreshed;
    if (index <= state.record_count) {
      to_path = true;
      return kFmOk;
    }
  }
}

// Ends every update: the buffer in hand written, the count moved on, the
// locks of the request let go, the answer built.
FmResultCode complete(FmResultCode result, Change change, uint32_t index) {
  SlotWork& w = work();
  FmOpen& open = this_open();
  RelativeFile& state = file_state();
  if (result == kFmOk) {
    result = slot_finish_put(change == Change::kWrite && w.extends ? kPutWriteFull : 0);
    if (result == kFmOk) result = slot_write_through(change == Change::kWrite && w.extends);
  } else {
    slot_release();
  }
  open.flags &= ~kOpenCurrentRecord;
  if (change == Change::kWrite) {
    if (result == kFmOk && w.first_of_shared) result = flush_blocks(kFlushCommit);
    if (result == kFmOk) state.record_count = std::max<uint64_t>(state.record_count, uint64_t{index} + 1);
    // What reached the file decides the count; the failure is still
    // answered, since the record may not be there.
    if (result != kFmOk && !is_blocked() && w.extends && refresh_count() == kFmOk) {
      os_write_at(this_file().os, (state.record_count * state.slot_size) & UINT32_MAX, nullptr, 0);
    }
  }
  if (result == kFmOk) {
    if (change == Change::kDelete) unlock_current_record();
    release_single_lock();
  }
  if (w.lock_held) {
    if (open.flags & kOpenSingleLock) {
      unlock_current_record();
      open.flags &= ~kOpenSingleLock;
    }
    open.flags &= ~kOpenCurrentLock;
    w.lock_held = false;
  }
  answer(result);
  return result;
}

FmResultCode take_number(uint32_t& index, FmResultCode zero) {
  auto number = number_parameter(kParmRecordNumber);
  if (!number) return kFmBadParameter;
  if (*number == 0) return zero;
  index = *number - 1;
  return kFmOk;
}

void take_write_options() {
  uint32_t options = number_parameter(kParmWriteOptions).value_or(0);
  work().option = static_cast<uint8_t>(options);
  bool waits = (options & kWriteLocksFirst) && !(options & kDoNotWait);
  work().wait = waits ? LockWait::kWait : LockWait::kNoWait;
}

FmResultCode store(void* area) {
  return slot_store_record(static_cast<const uint8_t*>(area), work().record_length);
}

FmResultCode write_by_number(void* area) {
  begin_update();
  uint32_t index = 0;
  FmResultCode result = [&] {
    if (FmResultCode code = check_rights(kOpenWrite, kOpenRandom); code != kFmOk) return code;
    if (FmResultCode code = take_record_length(); code != kFmOk) return code;
    take_write_options();
    if (FmResultCode code = take_number(index, kFmWriteOfZero); code != kFmOk) return code;
    if (index >= file_state().record_count) {
      if (FmResultCode code = slot_make_room(index); code != kFmOk) return code;
    }
    bool to_path = true;
    if (index > file_state().record_count) {
      if (FmResultCode code = fill_gap(index, to_path); code != kFmOk) return code;
    }
    if (to_path) {
      FmResultCode code = (work().option & kWriteLocksFirst) ? prepare_locked(index) : prepare_checked(index);
      if (code != kFmOk) return code;
    }
    return store(area);
  }();
  return complete(result, Change::kWrite, index);
}

// The slot a WRITE next of a shared file takes: behind the last present
// record, but never below the open's current record, locked.
FmResultCode next_shared_slot(uint32_t& index) {
  SlotWork& w = work();
  RetryWait wait_a_while;
  for (;;) {
    if (FmResultCode code = refresh_count(); code != kFmOk) return code;
    index = static_cast<uint32_t>(std::min<uint64_t>(file_state().record_count, UINT32_MAX - 1));
    if (index != 0) w.first_of_shared = false;
    while (index > open_state().current_index) {
      uint8_t presence = 0;
      if (FmResultCode code = slot_reposition(index - 1); code != kFmOk) return code;
      if (FmResultCode code = slot_check_header(presence); code != kFmOk) return code;
      if (presence == kSlotPresent) break;
      --index;
    }
    slot_release();
    if (FmResultCode code = place(index); code != kFmOk) return code;
    FmResultCode code = lock_slot(w.wait);
    if (code == kFmOk) {
      // Another process may have written there before the lock was had.
      code = recheck(index, kFmDuplicate);
      if (code == kFmEndOfData || code == kFmOk) {
        w.extends = true;
        return slot_position(index);
      }
      if (code != kFmDuplicate) return code;
      unlock_current_record();
      this_open().flags &= ~kOpenSingleLock;
      w.lock_held = false;
      continue;
    }
    if (code != kFmRecordLocked) return code;
    w.lock_held = false;
    if (FmResultCode waited = wait_a_while(); waited != kFmOk) return waited;
  }
}

FmResultCode write_next(void* area) {
  begin_update();
  SlotWork& w = work();
  w.first_of_shared = !is_unshared();
  uint32_t index = 0;
  FmResultCode result = [&] {
    if (check_rights(kOpenWrite, kOpenSequential) != kFmOk) return kFmNotAllowed;
    if (FmResultCode code = take_record_length(); code != kFmOk) return code;
    take_write_options();
    if (is_unshared()) {
      index = static_cast<uint32_t>(std::min<uint64_t>(file_state().record_count, UINT32_MAX - 1));
      open_state().current_index = index;
      if (FmResultCode code = place(index); code != kFmOk) return code;
      if (FmResultCode code = slot_make_room(index); code != kFmOk) return code;
      w.extends = true;
    } else if (FmResultCode code = next_shared_slot(index); code != kFmOk) {
      return code;
    }
    return store(area);
  }();
  result = complete(result, Change::kWrite, index);
  if (result == kFmOk) {
    open_state().current_index = index + 1;
    BldNumParm(kParmRecordNumber, index + 1);
  }
  return result;
}

// The index of a REWRITE or DELETE: by number, or the current record.
FmResultCode target_index(bool current, uint32_t right, uint32_t& index) {
  if (FmResultCode code = check_rights(right, current ? kOpenSequential : kOpenRandom); code != kFmOk) return code;
  if (current) {
    if (!(this_open().flags & kOpenCurrentRecord)) return kFmNoCurrentRecord;
    index = open_state().current_index;
    return kFmOk;
  }
  if (FmResultCode code = take_number(index, kFmNoRecord); code != kFmOk) return code;
  if (index >= file_state().record_count) {
    if (FmResultCode code = refresh_count_if_shared(); code != kFmOk) return code;
    if (index >= file_state().record_count) return kFmNoRecord;
  }
  return kFmOk;
}

// Locks the slot of a REWRITE or DELETE, unless this open holds it already.
FmResultCode lock_for_update(uint32_t index, uint8_t options_id, bool& already) {
  if (FmResultCode code = slot_position(index); code != kFmOk) return code;
  FmOpen& open = this_open();
  slot_set_lock_range();
  already = open.lock_count != 0 && find_record_lock(&open, open.lock_offset) != nullptr;
  if (already) {
    open.flags |= kOpenCurrentLock;
    return kFmOk;
  }
  uint32_t options = number_parameter(options_id).value_or(0);
  return lock_slot((options & kDoNotWait) ? LockWait::kNoWait : LockWait::kWait);
}

FmResultCode put_header(uint16_t length, uint8_t presence) {
  uint8_t header[kSlotHeader];
  encode_slot_header(header, length, presence);
  return slot_put(header, kSlotHeader, 0);
}

FmResultCode rewrite(void* area, bool current) {
  begin_update();
  uint32_t index = 0;
  FmResultCode result = [&] {
    if (FmResultCode code = target_index(current, kOpenRewrite, index); code != kFmOk) return code;
    if (FmResultCode code = take_record_length(); code != kFmOk) return code;
    bool already = false;
    if (FmResultCode code = lock_for_update(index, kParmRewriteOptions, already); code != kFmOk) return code;
    auto length = static_cast<uint16_t>(work().record_length);
    if (!already) {
      uint8_t bytes[kSlotHeader];
      if (FmResultCode code = slot_get(bytes, kSlotHeader); code != kFmOk) return code;
      if (!(bytes[3] & 1)) return kFmNoRecord;
      if (decode_slot_header(bytes).length == length) return slot_put(static_cast<uint8_t*>(area), length, 0);
      if (FmResultCode code = slot_reposition(index); code != kFmOk) return code;
    }
    if (FmResultCode code = put_header(length, kSlotPresent); code != kFmOk) return code;
    return slot_put(static_cast<uint8_t*>(area), length, 0);
  }();
  return complete(result, Change::kRewrite, index);
}

FmResultCode remove(bool current) {
  begin_update();
  uint32_t index = 0;
  FmResultCode result = [&] {
    if (FmResultCode code = target_index(current, kOpenDelete, index); code != kFmOk) return code;
    bool already = false;
    if (FmResultCode code = lock_for_update(index, kParmDeleteOptions, already); code != kFmOk) return code;
    if (!already) {
      uint8_t presence = 0;
      if (FmResultCode code = slot_check_header(presence); code != kFmOk) return code;
      if (presence != kSlotPresent) return kFmNoRecord;
    }
    if (FmResultCode code = slot_reposition(index); code != kFmOk) return code;
    return put_header(0, kSlotEmpty);
  }();
  return complete(result, Change::kDelete, index);
}

FmResultCode rewrite_by_number(void* area) { return rewrite(area, false); }
FmResultCode rewrite_current(void* area) { return rewrite(area, true); }
FmResultCode delete_by_number(void*) { return remove(false); }
FmResultCode delete_current(void*) { return remove(true); }

FmResultCode release_locks(void*) {
  release_every_lock();
  answer(kFmOk);
  return kFmOk;
}

}  // namespace

void install_change_slots(bool on) {
  install_slot(kOrgRelative, kFnWriteRandom, on ? write_by_number : nullptr);
  install_slot(kOrgRelative, kFnWriteSequential, on ? write_next : nullptr);
  install_slot(kOrgRelative, kFnRewriteRandom, on ? rewrite_by_number : nullptr);
  install_slot(kOrgRelative, kFnRewriteSequential, on ? rewrite_current : nullptr);
  install_slot(kOrgRelative, kFnDeleteRandom, on ? delete_by_number : nullptr);
  install_slot(kOrgRelative, kFnDeleteSequential, on ? delete_current : nullptr);
  install_slot(kOrgRelative, kFnUnlock, on ? release_locks : nullptr);
}

}  // namespace filekeeper::relative
