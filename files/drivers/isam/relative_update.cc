// WRITE, REWRITE and DELETE of the ISAM relative driver. A sequential
// WRITE takes the next record number (OUTPUT from record 1, EXTEND after
// the file's last record) and gives it to the RELATIVE KEY; the others
// name their record by the key: the record just read through the
// library's current record, any other by its number.

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/relative_driver.h"

namespace isamdrivers {
namespace {

constexpr uint8_t kExtend = 4;
constexpr uint8_t kWriteKind = 0x20, kWriteNumberedKind = 0x22;          // RPL.request_kind
constexpr uint8_t kRewriteCurrentKind = 0x31, kRewriteNumberedKind = 0x32;
constexpr uint8_t kDeleteCurrentKind = 0x41, kDeleteNumberedKind = 0x42;
constexpr uint8_t kPositionKind = 0x50;
constexpr uint32_t kHoldLock = 0x80000000;

// The first sequential WRITE since OPEN: the number it writes under.
// OUTPUT starts at record 1; EXTEND goes on after the file's last record,
// and an empty file (no last record) starts at record 1 too.
int32_t number_first_write(const IsamRelativeOperation& op) {
  RelativeWorkArea* work = op.work;
  if (op.file->open_mode != kExtend) {
    work->last_written = 1;
    if (op.item.data == nullptr || work->record_number == 0) work->record_number = 1;
    return 0;
  }
  LibraryCall last{LibraryRoutine::kStart, kPositionKind, kSessionPosition, 0x2000, 0x00800000, kIsamLast, 4};
  int32_t feedback = 0;
  uint32_t number = 0;
  if (op.try_call(last, &feedback, &number) != 0) {
    if (feedback != AMC_NOT_FOUND && feedback != AMC_END_OF_FILE) return op.fail_with(feedback);
    number = 0;
  }
  work->last_written = number + 1;
  work->record_number = work->last_written;
  return 0;
}

// The record under the current record number; that number afterwards
// is the one the library wrote.
int32_t write_numbered(const IsamRelativeOperation& op, uint32_t options, uint8_t kind) {
  LibraryCall write{LibraryRoutine::kWriteNumbered, kind, kSessionWrite, options, 0};
  write.number = static_cast<int32_t>(op.work->record_number);
  return op.call(write, &op.work->record_number);
}

// REWRITE and DELETE in random and dynamic access, after the key was
// taken: the record just read (the library's current record), or the
// record the key names.
LibraryCall keyed_update(const IsamRelativeOperation& op, bool rewrite) {
  if (op.on_record_read()) {
    return rewrite ? LibraryCall{LibraryRoutine::kRewriteCurrent, kRewriteCurrentKind, kSessionRewriteCurrent, 0x10510000,
                                 kHoldLock}
                   : LibraryCall{LibraryRoutine::kDeleteCurrent, kDeleteCurrentKind, kSessionDeleteCurrent, 0x10510000,
                                 kHoldLock};
  }
  LibraryCall by_number = rewrite ? LibraryCall{LibraryRoutine::kRewriteNumbered, kRewriteNumberedKind,
                                                kSessionRewriteByKey, 0x08510000, 0}
                                  : LibraryCall{LibraryRoutine::kDeleteNumbered, kDeleteNumberedKind,
                                                kSessionDeleteByKey, 0x08510000, 0};
  by_number.number = static_cast<int32_t>(op.work->record_number);
  return by_number;
}

// REWRITE and DELETE in sequential access: the record the READ just before
// delivered.
int32_t update_current(const IsamRelativeOperation& op, bool rewrite) {
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (rewrite && isam_length_refused(op.frame, op.file) != 0) return -1;
  LibraryCall current = rewrite ? LibraryCall{LibraryRoutine::kRewriteCurrent, kRewriteCurrentKind,
                                              kSessionRewriteCurrent, 0x10410000, kHoldLock}
                                : LibraryCall{LibraryRoutine::kDeleteCurrent, kDeleteCurrentKind,
                                              kSessionDeleteCurrent, 0x10410000, kHoldLock};
  if (op.call(current) != 0) return -1;
  return op.finish(rewrite ? 'U' : 'D');
}

}  // namespace
}  // namespace isamdrivers

using isamdrivers::IsamRelativeOperation;

int32_t QTR5VRLE_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  IsamRelativeOperation op(area, file);
  RelativeWorkArea* work = op.work;
  if (work->header.state_flags & FWA_NO_SPACE) return op.refuse(44, "*BOUNDARY*");
  if (isam_length_refused(op.frame, file) != 0) return -1;
  if (work->last_written >= work->highest &&
      recdrivers::report_relative_key_condition(op.frame, file, &work->header,
                                                recdrivers::RelativeKeyCondition::kTooLargeOnStore)) {
    return -1;
  }
  if (!(work->header.position_flags & kFirstWriteDone)) {
    if (number_first_write(op) != 0) return -1;
  } else {
    work->record_number = work->last_written + 1;
  }
  if (write_numbered(op, 0x10810000, kWriteKind) != 0) return -1;
  // The record is written: the numbering goes on from it even when the
  // key cannot hold its number.
  work->last_written = work->record_number;
  work->header.position_flags |= kFirstWriteDone;
  op.finish('W');
  return op.give_key(work->record_number);
}

int32_t QTR5VRLE_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  IsamRelativeOperation op(area, file);
  if (isam_length_refused(op.frame, file) != 0) return -1;
  op.work->header.position_flags &= static_cast<uint16_t>(~kRecordPosition);
  if (op.take_key() != 0 || write_numbered(op, 0x08910000, kWriteNumberedKind) != 0) return -1;
  op.work->header.position_flags |= kRecordPosition;
  return op.finish('W');
}

int32_t QTR5VRLE_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IsamRelativeOperation op(area, file);
  return isamdrivers::update_current(op, true);
}

int32_t QTR5VRLE_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IsamRelativeOperation op(area, file);
  if (isamdrivers::isam_length_refused(op.frame, file) != 0 || op.take_key() != 0) return -1;
  if (op.call(isamdrivers::keyed_update(op, true)) != 0) return -1;
  return op.finish('U');
}

int32_t QTR5VRLE_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IsamRelativeOperation op(area, file);
  return isamdrivers::update_current(op, false);
}

int32_t QTR5VRLE_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IsamRelativeOperation op(area, file);
  if (op.take_key() != 0 || op.call(isamdrivers::keyed_update(op, false)) != 0) return -1;
  return op.finish('D');
}
