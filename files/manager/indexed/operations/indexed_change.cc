// The slots that change an indexed file: WRITE by key and next, REWRITE and
// DELETE by key and of the current record, and UNLOCK. Every change runs
// under the header lock, from the refreshed header to the end of the update
// protocol, and leaves the reading position of the OPEN as it was.
#include <cstring>

#include "files/manager/requests/dispatch.h"
#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

constexpr FmResultCode kDuplicateStored = 0x02;

// Whether the OPEN may make this change at all.
FmResultCode change_allowed(uint8_t mask) {
  bool may_change = (current_file().open->flags & (kOpenWrite | kOpenRewrite | kOpenDelete)) != 0;
  if (!allowed(mask)) return may_change ? kNotAllowedByMode : kUpdatesRefused;
  return operations().updates_refused ? kUpdatesRefused : kFmOk;
}

FmResultCode lock_header() {
  FmResultCode code = take_header_lock();
  if (code == kFmOk) code = refresh_header();
  if (code != kFmOk) release_header_lock();
  return code;
}

// The record a change works with: `size` bytes of the area, the file's
// longest record for a request without a record length.
std::span<uint8_t> record_area(void* area, std::optional<uint32_t> size) {
  return {static_cast<uint8_t*>(area), area == nullptr ? 0 : size.value_or(file_state().header.max_record)};
}

// WRITE next: the new prime key must lie above the last key written (or not
// below it, for a prime key with duplicates).
FmResultCode check_sequence(std::span<const uint8_t> prime) {
  IndexedOpenState& open = open_state();
  select_key(0);
  if (open.last_key_update != key_descriptor().update) {
    if (FmResultCode code = read_highest_key(); code != kFmOk) return code;
  }
  if (!open.last_key_valid) return kFmOk;
  int order = std::memcmp(prime.data(), open.last_key.data(), std::min(prime.size(), open.last_key.size()));
  bool in_order = order > 0 || (order == 0 && current_key().key->duplicates);
  return in_order ? kFmOk : kSequenceError;
}

// WRITE from its values: the short path's slot (by key), which the message
// slots call with their record length (none when the request has none).
FmWriteAnswer write_values(void* area, std::optional<uint32_t> size, uint8_t mask) {
  if (FmResultCode code = change_allowed(mask); code != kFmOk) return {code, 0};
  if (area == nullptr || !size) return {kFmBadParameter, 0};
  std::span<const uint8_t> record(static_cast<const uint8_t*>(area), *size);
  if (FmResultCode code = stored_write_error(); code != kFmOk) return {code, 0};
  bool sequential = (mask & kMaskSequential) != 0;
  static std::vector<uint8_t> prime;  // storage kept from one WRITE to the next
  select_key(0);
  if (FmResultCode code = extract_key_native(record, prime); code != kFmOk) return {code, 0};
  if (FmResultCode code = lock_header(); code != kFmOk) return {code, 0};
  FmResultCode code = sequential ? check_sequence(prime) : kFmOk;
  RecordAddress address;
  bool duplicate = false;
  if (code == kFmOk) code = begin_update();
  if (code == kFmOk) code = write_record(record, address, duplicate);
  code = finish_update(code, std::nullopt);
  if (code == kFmOk && sequential) {
    IndexedOpenState& open = open_state();
    select_key(0);
    open.last_key = prime;
    open.last_key_valid = true;
    open.last_key_update = key_descriptor().update;
  }
  return {code, code == kFmOk && duplicate ? kDuplicateStored : 0};
}

FmResultCode write_indexed(void* area, uint8_t mask) {
  FmWriteAnswer written = write_values(area, number_parameter(kParmRecordLength), mask);
  answer(written.result, written.information);
  return written.result;
}

FmWriteAnswer write_by_key_values(void* area, uint32_t size) {
  return write_values(area, size, kMaskWrite | kMaskRandom);
}
FmResultCode write_by_key(void* area) { return write_indexed(area, kMaskWrite | kMaskRandom); }
FmResultCode write_next(void* area) { return write_indexed(area, kMaskWrite | kMaskSequential); }

// A stored record shorter than the file's minimum is not changed. The
// record read for it is the one the change then works with.
FmResultCode check_stored_length(RecordAddress address) {
  uint32_t length = 0;
  if (FmResultCode code = read_record_to_change(address, length); code != kFmOk) return code;
  return length < file_state().header.min_record ? kStoredRecordTooShort : kFmOk;
}

// The record a REWRITE or DELETE changes: the current record, or the one of
// the prime key in the record area. On success the header lock is held and
// `update_lock` names the lock the change took for it.
FmResultCode locate_for_update(uint8_t mask, std::span<const uint8_t> record, bool no_wait, RecordAddress& address,
                               std::optional<uint32_t>& update_lock) {
  OpenOperations& ops = operations();
  if (FmResultCode code = change_allowed(mask); code != kFmOk) return code;
  bool sequential = (mask & kMaskSequential) != 0;
  select_key(0);
  if (sequential && !ops.current_valid) return kNoCurrentRecord;
  if (!sequential && current_key().key->duplicates) return kFmBadParameter;
  if (FmResultCode code = stored_write_error(); code != kFmOk) return code;
  // Storage kept from change to change.
  static std::vector<uint8_t> prime, value;
  prime.clear();
  if (!sequential || (mask & kMaskRewrite)) {
    if (FmResultCode code = extract_key_native(record, prime); code != kFmOk) return code;
  }
  if (sequential && (mask & kMaskRewrite) && prime != ops.current_prime) return kSequenceError;
  if (sequential) fill_search_value(ops.current_prime, ops.current_prime_serial, true, value);
  else value.assign(prime.begin(), prime.end());
  if (FmResultCode code = lock_header(); code != kFmOk) return code;
  select_key(0);
  LocatedEntry& located = located_entry();
  located.place.valid = false;
  bool current = ops.current_valid && ops.current_locked && holds_lock(lock_number(ops.current_address)) &&
                 std::equal(ops.current_prime.begin(), ops.current_prime.end(), value.begin());
  FmResultCode code = kFmOk;
  if (current) {
    address = ops.current_address;
  } else {
    FoundRecord& found = ops.search;
    // A DELETE removes the prime key's entry: its leaf is searched where
    // the removal takes it from.
    code = lock_for_update(value, no_wait, found, update_lock, (mask & kMaskDelete) != 0);
    if (code == kFmOk) {
      address = found.address();
      // The search's place, for the prime key's change. The header lock is
      // held from the last search (after a wait for the record's lock, the
      // search made again) to the change's end, so no other process changes
      // the tree in between; the key's update counter tells of this one's.
      if (!current_key().key->duplicates) {
        located.place = {0, key_descriptor().update, found.place.leaf, found.place.position, found.place.result,
                         current_key().path, true};
        located.file = current_file().file;
        located.address = address;
      }
    }
  }
  if (code == kFmOk) code = check_stored_length(address);
  if (code != kFmOk) {
    forget_record_to_change();
    release_update_lock(update_lock);
    release_header_lock();
  }
  return code;
}

// REWRITE from its values: the short path's slot, which the message slots
// call with their parameters' values (no record length when the request
// has none).
FmWriteAnswer rewrite_values(void* area, std::optional<uint32_t> size, uint32_t options, uint8_t mask) {
  if (area == nullptr || !size) return {kFmBadParameter, 0};
  std::span<const uint8_t> record = record_area(area, size);
  bool no_wait = (options & kFmChangeNoWait) != 0;
  RecordAddress address, new_address;
  std::optional<uint32_t> update_lock;
  if (FmResultCode code = locate_for_update(mask, record, no_wait, address, update_lock); code != kFmOk) {
    return {code, 0};
  }
  bool duplicate = false;
  FmResultCode code = begin_update();
  if (code == kFmOk) code = rewrite_record(address, record, new_address, duplicate);
  located_entry().place.valid = false;
  forget_record_to_change();
  code = finish_update(code, update_lock);
  return {code, code == kFmOk && duplicate ? kDuplicateStored : 0};
}

uint8_t rewrite_mask(bool current) { return kMaskRewrite | (current ? kMaskSequential : kMaskRandom); }

FmResultCode rewrite_indexed(void* area, bool current) {
  FmWriteAnswer rewritten = rewrite_values(area, number_parameter(kParmRecordLength),
                                           number_parameter(kParmRewriteOptions).value_or(0), rewrite_mask(current));
  answer(rewritten.result, rewritten.information);
  return rewritten.result;
}

FmWriteAnswer rewrite_short(void* area, uint32_t size, uint32_t options, bool current) {
  return rewrite_values(area, size, options, rewrite_mask(current));
}
FmResultCode rewrite_by_key(void* area) { return rewrite_indexed(area, false); }
FmResultCode rewrite_current(void* area) { return rewrite_indexed(area, true); }

// DELETE from its values: the short path's slot, which the message slots
// call with their parameters' values.
FmResultCode delete_values(void* area, std::optional<uint32_t> size, uint32_t options, bool current) {
  if (!current && area == nullptr) return kFmBadParameter;
  bool no_wait = (options & kFmChangeNoWait) != 0;
  uint8_t mask = kMaskDelete | (current ? kMaskSequential : kMaskRandom);
  RecordAddress address;
  std::optional<uint32_t> update_lock;
  if (FmResultCode code = locate_for_update(mask, record_area(area, size), no_wait, address, update_lock);
      code != kFmOk) {
    return code;
  }
  FmResultCode code = begin_update();
  if (code == kFmOk) code = delete_record(address);
  located_entry().place.valid = false;
  forget_record_to_change();
  // The record is gone, and with it the reason for its lock. The lock of the
  // current record would stay here, but a READ WITH LOCK made it the READ's
  // remembered lock, which the end of every successful change releases.
  if (code == kFmOk && holds_lock(lock_number(address))) release_record_lock(lock_number(address));
  return finish_update(code, update_lock);
}

FmResultCode delete_indexed(void* area, bool current) {
  return refuse(delete_values(area, number_parameter(kParmRecordLength),
                              number_parameter(kParmDeleteOptions).value_or(0), current));
}

// The short path's DELETE: a request without a record length.
FmResultCode delete_short(void* area, uint32_t options, bool current) {
  return delete_values(area, std::nullopt, options, current);
}
FmResultCode delete_by_key(void* area) { return delete_indexed(area, false); }
FmResultCode delete_current(void* area) { return delete_indexed(area, true); }

FmResultCode release_locks_indexed(void*) {
  if (FmResultCode code = stored_write_error(); code != kFmOk) return refuse(code);
  release_all_locks();
  return refuse(kFmOk);
}

}  // namespace

void install_change_slots(bool on) {
  install_slot(kOrgIndexed, kFnWriteRandom, on ? write_by_key : nullptr);
  install_slot(kOrgIndexed, kFnWriteSequential, on ? write_next : nullptr);
  install_slot(kOrgIndexed, kFnRewriteRandom, on ? rewrite_by_key : nullptr);
  install_slot(kOrgIndexed, kFnRewriteSequential, on ? rewrite_current : nullptr);
  install_slot(kOrgIndexed, kFnDeleteRandom, on ? delete_by_key : nullptr);
  install_slot(kOrgIndexed, kFnDeleteSequential, on ? delete_current : nullptr);
  install_slot(kOrgIndexed, kFnUnlock, on ? release_locks_indexed : nullptr);
  install_short_key_write(kOrgIndexed, on ? write_by_key_values : nullptr);
  install_short_changes(kOrgIndexed, on ? ShortChangeSlots{rewrite_short, delete_short} : ShortChangeSlots{});
}

}  // namespace filekeeper::indexed
