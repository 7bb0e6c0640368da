// WRITE, REWRITE and DELETE: of the next or current record, by relative
// record number and by key.
#include "files/drivers/cfileapi/cfa_state.h"
#include "files/drivers/cfileapi/operation_checks.h"

namespace cfileapi {
namespace {

// Error 118, status 90: the file's organization or access mode does not fit the operation. A wrong
// open mode is answered apart from this, with error 101 and status 48 for writes or 49 for
// rewrites and deletes.
int32_t mode_refused() { return refuse(COBFA_ERR_MODE, 90); }
// Error 102, status 90. Only the keyed delete uses it, because it takes a record without passing
// through record_to_send as the writes and rewrites do.
int32_t no_record() { return refuse(COBFA_ERR_ARGUMENT, 90); }

// The changes by number or key require this, those of the next or current record require
// kSequentialAccess, so one open never accepts both. A relative file opened kDynamic takes
// write_by_number but gets error 118 from write_next.
bool random_or_dynamic(const CfaFileBlock* block) { return access_in(block, {kRandom, kDynamic}); }

// Whether a change by key must follow a completed READ: when the primary key
// allows duplicates (the key alone does not name one record) or after a
// reverse START. A DELETE of a file without key information never needs
// one.
bool keyed_change_needs_read(const CfaFileBlock* block, bool deleting = false) {
  bool keys_known = (block->key_information & kNoKeyInformation) == 0;
  // Tested before the reverse flag, so without key information a delete passes even after a
  // reverse START, while a rewrite then still needs its READ.
  if (deleting && !keys_known) return false;
  // A duplicates value of 2 means that the primary key, index 0, allows duplicates. Without key
  // information the key table is not consulted and the reverse flag alone decides.
  return block->reverse == 1 || (keys_known && key_of(block, 0).duplicates == 2);
}

// A relative file's change done: its record number is the last one.
int32_t relative_done(uint32_t number) {
  outcome().record_number = number;
  return 0;
}

// Makes no organization test of its own: access mode and open mode decide. OUTPUT and EXTEND are
// accepted, I-O is not; a relative file opened for I-O gets its new records through
// write_by_number.
int32_t write_next(CfaFileBlock* block, const void* record, int32_t length) {
  if (block->access_mode != kSequentialAccess) return mode_refused();
  if (!mode_in(block, {kOutput, kExtend})) return refuse(COBFA_ERR_NOT_OPEN, 48);
  uint32_t send = 0;
  if (!record_to_send(block, record, length, send)) return -1;
  // Recorded once the checks have passed but before the request goes out, so a call refused above
  // does not count as the last operation.
  block->last_operation = kWritten;
  if (cfa_write_request(block, record, kFnWriteSequential, send) != 0) return -1;
  // The caller gave no record number, so the one reported is the block's current_record; the
  // by-number functions report record_argument instead.
  if (block->organization == kRelative) relative_done(block->current_record);
  return 0;
}

// Stores a record under the caller's relative record number, 1 or higher. EXTEND is refused here,
// while I-O is accepted.
int32_t write_by_number(CfaFileBlock* block, const void* record, int32_t length, int32_t number) {
  if (block->organization != kRelative || !random_or_dynamic(block)) return mode_refused();
  if (!mode_in(block, {kOutput, kInputOutput})) return refuse(COBFA_ERR_NOT_OPEN, 48);
  uint32_t send = 0;
  if (!record_to_send(block, record, length, send)) return -1;
  // Must precede the cast to unsigned, which would turn -1 into record number 4294967295. The
  // record and its length are checked first, so a call wrong in both reports the record.
  if (number < 1) return refuse(COBFA_ERR_NOT_FOUND, 23);
  block->record_argument = static_cast<uint32_t>(number);
  block->last_operation = kWritten;
  if (cfa_write_request(block, record, kFnWriteRandom, send) != 0) return -1;
  return relative_done(block->record_argument);
}

int32_t write_by_key(CfaFileBlock* block, const void* record, int32_t length) {
  // Where a rewrite would demand a completed READ, a write goes ahead but flags the next position
  // as lost. This happens with a primary key that allows duplicates or after a reverse START.
  if (keyed_change_needs_read(block)) block->state |= kStateNoNextPosition;
  if (block->organization != kIndexed || !random_or_dynamic(block)) return mode_refused();
  if (!mode_in(block, {kOutput, kInputOutput})) return refuse(COBFA_ERR_NOT_OPEN, 48);
  uint32_t send = 0;
  if (!record_to_send(block, record, length, send)) return -1;
  block->last_operation = kWritten;
  return cfa_write_request(block, record, kFnWriteRandom, send);
}

// Replaces the record that the preceding READ delivered, so no number or key is taken. Line
// sequential files are refused; record sequential, relative and indexed ones pass.
int32_t rewrite_current(CfaFileBlock* block, const void* record, int32_t length) {
  if (block->organization == kLineSequential || block->access_mode != kSequentialAccess) return mode_refused();
  if (block->open_mode != kInputOutput) return refuse(COBFA_ERR_NOT_OPEN, 49);
  // Without a completed READ there is no record to replace: error 112, status 43.
  if (!completed_read(block)) return refuse(COBFA_ERR_NO_CURRENT, 43);
  uint32_t send = 0;
  if (!record_to_send(block, record, length, send)) return -1;
  block->last_operation = kRewritten;
  if (cfa_rewrite_request(block, record, kFnRewriteSequential, send) != 0) return -1;
  if (block->organization == kRelative) relative_done(block->current_record);
  return 0;
}

// The number alone names the record, so no earlier READ is required, unlike in rewrite_current.
int32_t rewrite_by_number(CfaFileBlock* block, const void* record, int32_t length, int32_t number) {
  if (block->organization != kRelative || !random_or_dynamic(block)) return mode_refused();
  if (block->open_mode != kInputOutput) return refuse(COBFA_ERR_NOT_OPEN, 49);
  uint32_t send = 0;
  if (!record_to_send(block, record, length, send)) return -1;
  if (number < 1) return refuse(COBFA_ERR_NOT_FOUND, 23);
  block->record_argument = static_cast<uint32_t>(number);
  block->last_operation = kRewritten;
  if (cfa_rewrite_request(block, record, kFnRewriteRandom, send) != 0) return -1;
  return relative_done(block->record_argument);
}

int32_t rewrite_by_key(CfaFileBlock* block, const void* record, int32_t length) {
  if (block->organization != kIndexed || !random_or_dynamic(block)) return mode_refused();
  if (block->open_mode != kInputOutput) return refuse(COBFA_ERR_NOT_OPEN, 49);
  // With a unique primary key and no reverse START the key in the record is enough and no READ is
  // needed. If the key allows duplicates, the READ settles which of the equal keys is meant.
  if (keyed_change_needs_read(block) && !completed_read(block)) return refuse(COBFA_ERR_NO_CURRENT, 43);
  uint32_t send = 0;
  if (!record_to_send(block, record, length, send)) return -1;
  block->last_operation = kRewritten;
  return cfa_rewrite_request(block, record, kFnRewriteRandom, send);
}

// Both sequential organizations are refused, so a record sequential file can have its current
// record rewritten but not deleted.
int32_t delete_current(CfaFileBlock* block) {
  if (!organization_in(block, {kRelative, kIndexed}) || block->access_mode != kSequentialAccess) {
    return mode_refused();
  }
  if (block->open_mode != kInputOutput) return refuse(COBFA_ERR_NOT_OPEN, 49);
  if (!completed_read(block)) return refuse(COBFA_ERR_NO_CURRENT, 43);
  block->last_operation = kDeleted;
  if (cfa_delete_request(block, nullptr, kFnDeleteSequential) != 0) return -1;
  if (block->organization == kRelative) relative_done(block->current_record);
  return 0;
}

int32_t delete_by_number(CfaFileBlock* block, int32_t number) {
  if (block->organization != kRelative || !random_or_dynamic(block)) return mode_refused();
  if (block->open_mode != kInputOutput) return refuse(COBFA_ERR_NOT_OPEN, 49);
  if (number < 1) return refuse(COBFA_ERR_NOT_FOUND, 23);
  block->record_argument = static_cast<uint32_t>(number);
  block->last_operation = kDeleted;
  if (cfa_delete_request(block, nullptr, kFnDeleteRandom) != 0) return -1;
  return relative_done(block->record_argument);
}

int32_t delete_by_key(CfaFileBlock* block, const void* record) {
  if (block->organization != kIndexed || !random_or_dynamic(block)) return mode_refused();
  if (block->open_mode != kInputOutput) return refuse(COBFA_ERR_NOT_OPEN, 49);
  // Passing true exempts files without key information from the READ. This test runs before the
  // null check, so a call failing both reports error 112, not 102.
  if (keyed_change_needs_read(block, true) && !completed_read(block)) return refuse(COBFA_ERR_NO_CURRENT, 43);
  if (record == nullptr) return no_record();
  block->last_operation = kDeleted;
  return cfa_delete_request(block, record, kFnDeleteRandom);
}

}  // namespace
}  // namespace cfileapi

using namespace cfileapi;

// The 48 handed to with_open_block is the status write_next itself gives for a wrong open mode;
// the rewrite and delete entries pass 49 to match theirs.
CFA_EXPORT int32_t cobfa_wrnext(int32_t handle, const void* record, int32_t length) {
  return with_open_block(handle, 48, [&](CfaFileBlock* block) { return write_next(block, record, length); });
}

CFA_EXPORT int32_t cobfa_wrrec(int32_t handle, const void* record, int32_t length, int32_t record_number) {
  return with_open_block(handle, 48,
                         [&](CfaFileBlock* block) { return write_by_number(block, record, length, record_number); });
}

CFA_EXPORT int32_t cobfa_wrkey(int32_t handle, const void* record, int32_t length) {
  return with_open_block(handle, 48, [&](CfaFileBlock* block) { return write_by_key(block, record, length); });
}

CFA_EXPORT int32_t cobfa_rewcurr(int32_t handle, const void* record, int32_t length) {
  return with_open_block(handle, 49, [&](CfaFileBlock* block) { return rewrite_current(block, record, length); });
}

CFA_EXPORT int32_t cobfa_rewrec(int32_t handle, const void* record, int32_t length, int32_t record_number) {
  return with_open_block(handle, 49,
                         [&](CfaFileBlock* block) { return rewrite_by_number(block, record, length, record_number); });
}

CFA_EXPORT int32_t cobfa_rewkey(int32_t handle, const void* record, int32_t length) {
  return with_open_block(handle, 49, [&](CfaFileBlock* block) { return rewrite_by_key(block, record, length); });
}

CFA_EXPORT int32_t cobfa_delcurr(int32_t handle) {
  return with_open_block(handle, 49, [&](CfaFileBlock* block) { return delete_current(block); });
}

CFA_EXPORT int32_t cobfa_delrec(int32_t handle, int32_t record_number) {
  return with_open_block(handle, 49, [&](CfaFileBlock* block) { return delete_by_number(block, record_number); });
}

// Takes no length, unlike cobfa_wrkey and cobfa_rewkey: the record is passed on to the delete
// request without a length check here.
CFA_EXPORT int32_t cobfa_delkey(int32_t handle, const void* record) {
  return with_open_block(handle, 49, [&](CfaFileBlock* block) { return delete_by_key(block, record); });
}
