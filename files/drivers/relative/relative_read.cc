// READ and START of a relative file: in sequence (forward, or backward
// with READ PREVIOUS), by record number in dynamic and random access, the
// START by a relation to the RELATIVE KEY, and the entries of an OPTIONAL
// file that was absent at OPEN INPUT.

#include "files/drivers/relative/relative_work_area.h"

namespace recdrivers {
namespace {

constexpr uint8_t kReadPrevious = 0x01;   // FileControlBlock.phrase_flags of a READ
constexpr uint8_t kWithKey = 0x08;
constexpr uint32_t kNextInput = 0x10950000;
constexpr uint32_t kNextInputOutput = 0x10550000;
constexpr uint32_t kKeyedInput = 0x08950000;
constexpr uint32_t kKeyedInputOutput = 0x08550000;

// READ of the next (or previous) record: the checks of the position, the
// request, and the record's number into the work area and the item.
int32_t read_in_sequence(const RelativeOperation& op, uint32_t direction) {
  if (op.at_end()) return op.refuse(34, "AT-END    ");
  if (!op.positioned()) return op.refuse(35, "POS-ERROR ");
  op.clear_position();
  uint32_t options = (op.opened_input() ? kNextInput : kNextInputOutput) | direction;
  if (op.request(kRequestRead, options, read_lock_word(op.file)) != 0) return -1;
  op.work->record_number = op.work->rpl.record_number_done;
  return op.give_key(op.work->record_number);
}

void after_read(const RelativeOperation& op, bool positioned) {
  op.length_read();
  if (positioned) op.set_position();
  op.work->header.last_operation = 'R';
}

}  // namespace
}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VREL_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  if (read_in_sequence(op, 0) != 0) return -1;
  after_read(op, true);
  return 0;
}

int32_t QTR5VREL_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  uint32_t direction = (file->phrase_flags & kReadPrevious) ? RPL_OPT1_BACKWARDS : 0;
  if (!(file->phrase_flags & kWithKey)) {
    if (read_in_sequence(op, direction) != 0) return -1;
  } else {
    op.clear_position();
    op.clear_at_end();
    if (op.take_key() != 0) return -1;
    uint32_t options = (op.opened_input() ? kKeyedInput : kKeyedInputOutput) | direction;
    if (op.request(kRequestRead, options, read_lock_word(file), true) != 0) return -1;
  }
  op.work->last_read = op.work->record_number;
  after_read(op, true);
  return 0;
}

int32_t QTR5VREL_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  if (op.take_key() != 0) return -1;
  uint32_t options = op.opened_input() ? kKeyedInput : kKeyedInputOutput;
  if (op.request(kRequestRead, options, read_lock_word(file), true) != 0) return -1;
  op.work->last_read = op.work->record_number;
  after_read(op, false);
  return 0;
}

int32_t QTR5VREL_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeOperation op(area, file);
  op.clear_position();
  op.clear_at_end();
  if (op.take_key() != 0) return -1;
  StartWords words = start_option_words(file->phrase_flags);
  // Less and not greater carry no open-mode bit.
  if ((file->phrase_flags & 0x60) != 0x60) words.options |= op.opened_input() ? 0x800000u : 0x400000u;
  if (op.request(kRequestStart, words.options, words.lock) != 0) return -1;
  op.work->last_read = op.work->record_number;
  op.set_position();
  op.work->header.last_operation = 'S';
  return 0;
}

int32_t QTR5VREL_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return read_absent_keyed(frame_for(area, 0), file);
}

int32_t QTR5VREL_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return start_absent_keyed(frame_for(area, 0), file);
}
