// WRITE, REWRITE and DELETE of a relative file over the external handler.
// A sequential WRITE leaves the numbering to the handler (0 in bytes 43 to
// 46) and gives the number it got to the RELATIVE KEY; the others name
// their record: in sequence the one last read, in dynamic access the one
// just read while the key still names it (the current-record form), else
// the one the key names.

#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/relative/relative_handler.h"

namespace handlerdrivers {
namespace {

constexpr uint32_t kHoldLock = 0x80000000;

// REWRITE and DELETE in random and dynamic access, after the key was
// taken: the record just read, or the record the key names (with the lock
// word the previous request left).
struct UpdateForm {
  bool current;
  uint32_t options_1, options_2;
};
UpdateForm update_form(const RelativeHandlerOperation& op) {
  bool current = op.after_read() && op.work->last_read == op.work->record_number && !op.random_access();
  if (current) return {true, 0x10510000, kHoldLock};
  return {false, 0x08510000, op.work->rpl.options_2};
}

}  // namespace
}  // namespace handlerdrivers

using namespace handlerdrivers;

int32_t QTR5VRLF_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeHandlerOperation op(area, file);
  RelativeWorkArea* work = op.work;
  if (work->header.state_flags & FWA_NO_SPACE) return op.refuse(44, "*BOUNDARY*");
  if (write_length_refused(op.frame, file) != 0) return -1;
  if (work->last_written >= work->highest &&
      recdrivers::report_relative_key_condition(op.frame, file, &work->header,
                                                recdrivers::RelativeKeyCondition::kTooLargeOnStore)) {
    return -1;
  }
  work->record_number = 0;
  if (op.call({kRelativeWrite, EXFH_WRITE, 0x10810000, 0, true, true}) != 0) return -1;
  op.keep_record_number();
  work->last_written = work->record_number;
  op.finish('W');
  return op.take_record_number();
}

int32_t QTR5VRLF_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeHandlerOperation op(area, file);
  if (write_length_refused(op.frame, file) != 0 || op.take_key() != 0) return -1;
  if (op.call({kRelativeWrite, EXFH_WRITE, 0x08910000, 0, true, true}) != 0) return -1;
  return op.finish('W');
}

int32_t QTR5VRLF_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeHandlerOperation op(area, file);
  if (!op.after_read()) return op.refuse(31, "NO-READ   ");
  if (write_length_refused(op.frame, file) != 0) return -1;
  if (op.call({kRelativeRewrite, EXFH_REWRITE, 0x10410000, kHoldLock, true, true}) != 0) return -1;
  return op.finish('U');
}

int32_t QTR5VRLF_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeHandlerOperation op(area, file);
  if (write_length_refused(op.frame, file) != 0 || op.take_key() != 0) return -1;
  UpdateForm form = update_form(op);
  if (op.call({kRelativeRewrite, EXFH_REWRITE, form.options_1, form.options_2, true, true}) != 0) return -1;
  return op.finish('U');
}

int32_t QTR5VRLF_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeHandlerOperation op(area, file);
  if (!op.after_read()) return op.refuse(31, "NO-READ   ");
  if (op.call({kRelativeDeleteCurrent, EXFH_DELETE, 0x10410000, kHoldLock}) != 0) return -1;
  return op.finish('D');
}

int32_t QTR5VRLF_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeHandlerOperation op(area, file);
  if (op.take_key() != 0) return -1;
  UpdateForm form = update_form(op);
  // The current-record form writes nothing into the handler's record.
  uint8_t kind = form.current ? kRelativeDeleteCurrent : kRelativeDeleteByNumber;
  if (op.call({kind, EXFH_DELETE, form.options_1, form.options_2, false, !form.current}) != 0) return -1;
  return op.finish('D');
}
