// Record locks of indexed files: one byte per record in the lock area below
// the file lock (its lock number is block * 256 + slot), kept in the OPEN's
// lock table. A record is found and locked in one step; when another process
// holds the lock, the wait happens with the read (or header) lock given up,
// so that the holder can finish its change, and the record is then found
// again.
#include "files/manager/os/byte_range_locks.h"
#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

FmOpen& this_open() { return *current_file().open; }
FmFile& this_file() { return *current_file().file; }

bool held_by_another_open(uint32_t n) {
  for (FmOpen* open = this_file().first_open; open != nullptr; open = open->next) {
    if (open != &this_open() && find_record_lock(open, n) != nullptr) return true;
  }
  return false;
}

FmResultCode lock_in_system(uint32_t n, bool wait, bool& granted) {
  uint16_t given = 0;
  FmResultCode code = os_lock_record(this_file().os, 1, n, wait ? kLockWait : 0, given);
  granted = given != 0;
  return code;
}

void unlock_in_system(uint32_t n) {
  if (shared_between_processes()) os_unlock_record(this_file().os, 1, n);
}

// Which lock a refused record lock leaves to wait for.
enum class Held { kReadLock, kHeaderLock };

FmResultCode take_again(Held held) {
  FmResultCode code = held == Held::kReadLock ? take_read_lock() : take_header_lock();
  return code == kFmOk ? refresh_header() : code;
}

void give_up(Held held) {
  if (held == Held::kReadLock) release_read_lock();
  else release_header_lock();
}

// Locks record n of another process's choosing: granted at once, or (unless
// the caller may not wait) after waiting without `held`, the record found
// again by `finder`. `found` is what the finder finds in the end; a record
// that is no longer the one waited for answers `retry`.
FmResultCode lock_found(uint32_t n, bool no_wait, Held held, const Finder& finder, FoundRecord& found, bool& retry) {
  retry = false;
  bool granted = false;
  if (FmResultCode code = lock_in_system(n, false, granted); code != kFmOk || granted) return code;
  if (no_wait) return kRecordLocked;
  give_up(held);
  if (FmResultCode code = lock_in_system(n, true, granted); code != kFmOk) return code;
  FmResultCode code = take_again(held);
  FoundRecord again;
  if (code == kFmOk) code = finder(again);
  if (code == kFmOk && lock_number(again.address()) != n) retry = true;
  if (code != kFmOk || retry) {
    unlock_in_system(n);
    return code;
  }
  found = std::move(again);
  return kFmOk;
}

}  // namespace

void OpenOperationsDeleter::operator()(OpenOperations* operations) const { delete operations; }

namespace {

// The first request of an OPEN makes its state; kept out of line so that
// every later call is a load.
[[gnu::noinline]] OpenOperations& make_operations(std::unique_ptr<OpenOperations, OpenOperationsDeleter>& slot) {
  slot.reset(new OpenOperations);
  return *slot;
}

}  // namespace

OpenOperations& operations() {
  auto& slot = open_state().operations;
  if (!slot) [[unlikely]] return make_operations(slot);
  return *slot;
}

uint32_t lock_number(RecordAddress address) { return address.block * 256 + address.slot; }

bool shared_between_processes() {
  return (this_file().flags & (kFileHeldExclusively | kFileExclusiveOpen)) == 0;
}

bool holds_lock(uint32_t n) { return find_record_lock(&this_open(), n) != nullptr; }

FmResultCode find_and_lock(const Finder& finder, bool no_wait, uint8_t kind, FoundRecord& found) {
  OpenOperations& ops = operations();
  bool optimistic = file_state().lock_free_read;
  auto fail = [&](FmResultCode code) {
    if (!optimistic) release_read_lock();
    return code;
  };
  if (!optimistic) {
    if (FmResultCode code = take_read_lock(); code != kFmOk) return code;
    if (FmResultCode code = refresh_header(); code != kFmOk) return fail(code);
  }
  for (;;) {
    FmResultCode code = finder(found);
    if (code != kFmOk) {
      // Without locks, a missing record or a block that does not fit may be
      // another process's change in flight: look again with locks.
      if (optimistic && (code == kEndOfFile || code == kRecordNotFound || (code & 0xFF) == 0x98)) {
        code = kFileChanged;
      }
      return fail(code);
    }
    uint32_t n = lock_number(found.address());
    if (holds_lock(n)) return kFmOk;
    if (kind == 0) return optimistic ? counter_unchanged() : kFmOk;
    if (held_by_another_open(n)) return fail(kRecordLocked);
    bool system_lock = shared_between_processes();
    if (system_lock) {
      bool retry = false;
      code = lock_found(n, no_wait || optimistic, Held::kReadLock, finder, found, retry);
      if (optimistic && code == kRecordLocked) return kFileChanged;  // waited for with locks
      if (code != kFmOk) return fail(code);
      if (retry) continue;
    }
    if (optimistic && counter_unchanged() != kFmOk) {
      unlock_in_system(n);
      return kFileChanged;
    }
    if (FmResultCode added = add_record_lock(&this_open(), n, 1); added != kFmOk) {
      if (system_lock) unlock_in_system(n);
      return fail(added);
    }
    ops.lock_taken = true;
    ops.current_locked = kind == 1;
    return kFmOk;
  }
}

FmResultCode lock_for_update(std::span<const uint8_t> value, bool no_wait, FoundRecord& found,
                             std::optional<uint32_t>& update_lock, bool leaf_to_change) {
  update_lock.reset();
  // `value` outlives the finder, which searches it again after a wait.
  auto by_key = [value, leaf_to_change](FoundRecord& f) { return find_by_key(value, 2, f, leaf_to_change); };
  Finder finder(by_key);
  for (;;) {
    if (FmResultCode code = finder(found); code != kFmOk) return code;
    uint32_t n = lock_number(found.address());
    if (holds_lock(n)) return kFmOk;
    if (held_by_another_open(n)) return kRecordLocked;
    if (shared_between_processes()) {
      bool retry = false;
      if (FmResultCode code = lock_found(n, no_wait, Held::kHeaderLock, finder, found, retry); code != kFmOk) {
        return code;
      }
      if (retry) continue;
    }
    update_lock = n;
    operations().lock_taken = true;
    return kFmOk;
  }
}

void release_record_lock(uint32_t n) {
  OpenOperations& ops = operations();
  if (ops.current_locked && n == lock_number(ops.current_address)) ops.current_locked = false;
  if (ops.remembered == n) ops.remembered.reset();
  if (remove_record_lock(&this_open(), n) == kFmOk) unlock_in_system(n);
}

void release_current_record_lock() {
  OpenOperations& ops = operations();
  if (this_open().lock_count != 0 && ops.current_locked) release_record_lock(lock_number(ops.current_address));
  ops.current_locked = false;
  ops.lock_taken = false;
}

void release_remembered_lock() {
  OpenOperations& ops = operations();
  if (ops.remembered) release_record_lock(*ops.remembered);
}

void release_all_locks() {
  OpenOperations& ops = operations();
  ops.current_locked = false;
  ops.remembered.reset();
  release_all_record_locks(true);
}

void release_update_lock(std::optional<uint32_t> update_lock) {
  if (update_lock && !holds_lock(*update_lock)) unlock_in_system(*update_lock);
}

}  // namespace filekeeper::indexed
