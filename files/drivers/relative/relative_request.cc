// What every operation entry of the relative driver shares: its start, one
// record request on the unit's RPL, and the RELATIVE KEY item turned into
// the record number of a keyed request and back after a sequential one.

#include "files/drivers/relative/relative_work_area.h"

namespace recdrivers {
namespace {

constexpr uint8_t kLengthBack = 0x04;  // FileDescriptionBlock.record_flags

}  // namespace

RelativeOperation::RelativeOperation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block)
    : area(program), file(block), work(relative_area(block)), frame(frame_for(program, 0)),
      item(relative_key_item(block)) {
  begin_operation(file, &work->header);
}

int32_t RelativeOperation::request(uint8_t kind, uint32_t options_1, uint32_t options_2, bool keyed_read) const {
  return send_record_request(frame, file, &work->header, work->rpl, NativeOrganization::kRelative,
                             {kind, options_1, options_2, keyed_read});
}

int32_t RelativeOperation::take_key() const {
  return take_relative_key(frame, file, &work->header, item, work->highest, &work->record_number);
}

int32_t RelativeOperation::give_key(uint32_t number) const {
  return give_relative_key(frame, file, &work->header, item, work->highest, number);
}

void RelativeOperation::length_read() const {
  if (description()->record_flags & kLengthBack) file->record_length = static_cast<int32_t>(work->rpl.length_read);
}

}  // namespace recdrivers
