// WRITE, REWRITE and DELETE of a relative file. A sequential WRITE takes
// the next record number and gives it to the RELATIVE KEY item; the others
// name their record by the item. REWRITE and DELETE in dynamic access work
// on the record last read while the item still names it.

#include "files/drivers/relative/relative_work_area.h"

namespace recdrivers {
namespace {

constexpr uint32_t kWriteSequential = 0x10810000;
constexpr uint32_t kWriteByNumber = 0x08910000;
constexpr uint32_t kUpdateInSequence = 0x10410000;
constexpr uint32_t kUpdateCurrent = 0x10510000;
constexpr uint32_t kUpdateByNumber = 0x08510000;
constexpr uint32_t kHoldLock = 0x80000000;

struct UpdateWords {
  uint32_t options, lock;
};

// REWRITE and DELETE in dynamic and random access, after the item was
// taken: the record last read, or the record the item names (with the
// lock word the previous request left).
UpdateWords update_words(const RelativeOperation& op) {
  bool current = op.after_read() && op.work->record_number == op.work->last_read && !op.random_access();
  if (current) return {kUpdateCurrent, kHoldLock};
  return {kUpdateByNumber, op.work->rpl.options_2};
}

int32_t finish(const RelativeOperation& op, char letter) {
  op.work->header.last_operation = letter;
  return 0;
}

}  // namespace
}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VREL_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  RelativeWorkArea* work = op.work;
  if (work->header.state_flags & FWA_NO_SPACE) return op.refuse(44, "*BOUNDARY*");
  if (record_length_refused(op.frame, file) != 0) return -1;
  if (work->last_written >= work->highest &&
      report_relative_key_condition(op.frame, file, &work->header, RelativeKeyCondition::kTooLargeOnStore)) {
    return -1;
  }
  if (op.request(kRequestWrite, kWriteSequential, 0) != 0) return -1;
  work->last_written = work->record_number;
  finish(op, 'W');
  return op.give_key(work->record_number);
}

// Exported for the slot table's sake, never installed: EXTEND uses the
// sequential WRITE.
int32_t QTR5VREL_ywrexsq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }

int32_t QTR5VREL_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  if (record_length_refused(op.frame, file) != 0 || op.take_key() != 0) return -1;
  if (op.request(kRequestWrite, kWriteByNumber, 0) != 0) return -1;
  return finish(op, 'W');
}

int32_t QTR5VREL_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  if (!op.after_read()) return op.refuse(31, "NO-READ   ");
  if (record_length_refused(op.frame, file) != 0) return -1;
  if (op.request(kRequestRewrite, kUpdateInSequence, kHoldLock) != 0) return -1;
  return finish(op, 'U');
}

int32_t QTR5VREL_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  if (record_length_refused(op.frame, file) != 0 || op.take_key() != 0) return -1;
  UpdateWords words = update_words(op);
  if (op.request(kRequestRewrite, words.options, words.lock) != 0) return -1;
  return finish(op, 'U');
}

int32_t QTR5VREL_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  if (!op.after_read()) return op.refuse(31, "NO-READ   ");
  if (op.request(kRequestDelete, kUpdateInSequence, kHoldLock) != 0) return -1;
  return finish(op, 'D');
}

int32_t QTR5VREL_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  if (op.take_key() != 0) return -1;
  UpdateWords words = update_words(op);
  if (op.request(kRequestDelete, words.options, words.lock) != 0) return -1;
  return finish(op, 'D');
}
