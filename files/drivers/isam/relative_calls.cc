// What every record operation of the ISAM relative driver shares: its
// start, the RELATIVE KEY turned into the current record number and back
// (the shared conversions, which only read the item, so it stays as the
// program left it), the call of one library routine with the record
// number in the library's variable, and the relative result table.

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/relative_driver.h"

namespace isamdrivers {

IsamRelativeOperation::IsamRelativeOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block)
    : file(block), work(recdrivers::relative_area(block)), frame(isam_frame(area, 0)),
      item(recdrivers::relative_key_item(block)) {
  recdrivers::begin_operation(file, &work->header);
}

int32_t IsamRelativeOperation::take_key() const {
  return recdrivers::take_relative_key(frame, file, &work->header, item, work->highest, &work->record_number);
}

int32_t IsamRelativeOperation::give_key(uint32_t number) const {
  return recdrivers::give_relative_key(frame, file, &work->header, item, work->highest, number);
}

int32_t IsamRelativeOperation::try_call(const LibraryCall& how, int32_t* feedback, uint32_t* number_after) const {
  RPL& rpl = work->rpl;
  // The library reads the number a READ or START addresses from its
  // variable, and leaves there the number of the record it met.
  auto* variable = reinterpret_cast<int32_t*>(rpl.record_number_copy);
  if (variable != nullptr) *variable = static_cast<int32_t>(work->record_number);
  rpl.record_number_done = work->record_number;
  if (call_routine(frame, file, work->acb, rpl, how, nullptr, feedback) != 0) return -1;
  if (variable != nullptr) rpl.record_number_done = static_cast<uint32_t>(*variable);
  if (number_after != nullptr) *number_after = rpl.record_number_done;
  return 0;
}

int32_t IsamRelativeOperation::call(const LibraryCall& how, uint32_t* number_after) const {
  int32_t feedback = 0;
  if (try_call(how, &feedback, number_after) == 0) return 0;
  return fail_with(feedback);
}

int32_t IsamRelativeOperation::fail_with(int32_t feedback) const {
  if (feedback < 0) return report_call_error(frame, file, feedback);
  if (feedback == 0x7FFE) {
    recdrivers::set_result(file, 33, "ALTD-LEN  ");
  } else {
    set_keyed_failure(frame, file, work->header, feedback);
  }
  return recdrivers::report_operation(frame, file);
}

void IsamRelativeOperation::length_read() const {
  const IsamAcbExtension* ext = work->acb.isam;
  if ((file->description->record_flags & 0x04) && ext != nullptr && ext->record_length_variable != nullptr) {
    file->record_length = *ext->record_length_variable;
  }
}

}  // namespace isamdrivers
