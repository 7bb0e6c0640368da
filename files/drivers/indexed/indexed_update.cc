// WRITE, REWRITE and DELETE of an indexed file. REWRITE and DELETE work on
// the record last read when the program's record still has its prime key,
// and by key otherwise; where the prime key allows duplicates, or after a
// START for reading backwards, only the record last read can be meant.

#include "files/drivers/indexed/indexed_request.h"

namespace recdrivers {
namespace {

constexpr uint32_t kWriteSequential = 0x10810000;
constexpr uint32_t kWriteByKey = 0x08810000;
constexpr uint32_t kUpdateCurrent = 0x10510000;
constexpr uint32_t kUpdateByKey = 0x08510000;
constexpr uint32_t kHoldLock = 0x80000000;

int32_t length_refused(const Operation& op) { return record_length_refused(op.frame, op.file); }

int32_t write(const Operation& op, uint32_t options) {
  if (op.request(0, kRequestWrite, options, 0, false) != 0) return -1;
  op.after_success(0, true);
  op.work->header.last_operation = 'W';
  return 0;
}

bool only_current_record(const Operation& op) { return allows_duplicates(op.key(0)) || op.backwards_mark(); }

// The checks of a REWRITE or DELETE in random or dynamic access.
int32_t current_record_refused(const Operation& op) {
  if (!only_current_record(op)) return 0;
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (op.prime_key_changed()) return op.refuse(15, "*KEY-CHG* ");
  return 0;
}

// Options and lock word of a REWRITE or DELETE in random or dynamic access.
void update_words(const Operation& op, uint32_t* options, uint32_t* lock) {
  bool current = op.work->header.previous_operation == 'R' && !op.prime_key_changed() &&
                 op.description()->access_mode != 2;
  *options = current ? kUpdateCurrent : kUpdateByKey;
  *lock = current ? kHoldLock : op.rpl(0).options_2;
}

int32_t rewrite(const Operation& op, uint32_t options, uint32_t lock) {
  if (op.request(0, kRequestRewrite, options, lock, false) != 0) return -1;
  op.after_success(0, false);
  op.work->header.last_operation = 'U';
  return 0;
}

int32_t remove(const Operation& op, uint32_t options, uint32_t lock) {
  if (op.request(0, kRequestDelete, options, lock, false) != 0) return -1;
  op.work->header.last_operation = 'D';
  return 0;
}

}  // namespace
}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VIXD_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  if (op.work->header.state_flags & FWA_NO_SPACE) return op.refuse(44, "*BOUNDARY*");
  if (length_refused(op) != 0) return -1;
  return write(op, kWriteSequential);
}

int32_t QTR5VIXD_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) { return QTR5VIXD_ywrotsq(area, file); }

int32_t QTR5VIXD_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  if (length_refused(op) != 0) return -1;
  if (only_current_record(op)) op.clear_position();
  return write(op, kWriteByKey);
}

int32_t QTR5VIXD_ywrotrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  if (length_refused(op) != 0) return -1;
  return write(op, kWriteByKey);
}

int32_t QTR5VIXD_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (file->record_length > static_cast<int32_t>(op.description()->maximum_record)) return op.refuse(32, "EXCEED-LEN");
  if (op.prime_key_changed()) return op.refuse(15, "*KEY-CHG* ");
  if (below_shortest_record(file)) return op.refuse(114, "INV-LEN   ");
  return rewrite(op, 0x10410000, kHoldLock);
}

int32_t QTR5VIXD_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  if (current_record_refused(op) != 0 || length_refused(op) != 0) return -1;
  uint32_t options, lock;
  update_words(op, &options, &lock);
  return rewrite(op, options, lock);
}

int32_t QTR5VIXD_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  return remove(op, 0x10400000, kHoldLock);
}

int32_t QTR5VIXD_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  if (current_record_refused(op) != 0) return -1;
  uint32_t options, lock;
  update_words(op, &options, &lock);
  if (options == kUpdateByKey) {
    extract_key(op.description(), 0, file->record_area, op.work->key_argument, op.work->prime_key_length);
  }
  return remove(op, options, lock);
}
