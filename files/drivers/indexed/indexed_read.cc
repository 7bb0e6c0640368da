// READ of an indexed file: in sequence (forward, or backward after a START
// that set the direction), by key in dynamic access, and in random access.

#include "files/drivers/indexed/indexed_request.h"

namespace recdrivers {
namespace {

constexpr uint8_t kLengthBack = 0x04;  // FileDescriptionBlock.record_flags

uint32_t read_word(const Operation& op, uint32_t sequential_or_keyed) {
  bool read_only = op.opened_input() || op.work->key_of_reference != 0;
  return sequential_or_keyed | (read_only ? 0x00950000u : 0x00550000u);
}

void after_read(const Operation& op, bool keep_position) {
  IndexedWorkArea* work = op.work;
  extract_key(op.description(), 0, op.file->record_area, work->last_read_key, work->prime_key_length);
  op.after_success(work->key_of_reference, true);
  if (op.description()->record_flags & kLengthBack) {
    op.file->record_length = static_cast<int32_t>(op.rpl(work->key_of_reference).length_read);
  }
  if (!keep_position) op.set_position();
  work->header.last_operation = 'R';
}

int32_t read_next(const Operation& op, bool backwards) {
  if (op.at_end()) return op.refuse(34, "AT-END    ");
  if (!op.positioned()) return op.refuse(35, "POS-ERROR ");
  op.clear_position();
  uint32_t options = read_word(op, RPL_OPT1_SEQUENTIAL) | (backwards ? RPL_OPT1_BACKWARDS : 0);
  if (op.request(op.work->key_of_reference, kRequestRead, options, read_lock_word(op.file), false) != 0) return -1;
  after_read(op, false);
  return 0;
}

// The key of reference and its argument from the record.
void take_key(const Operation& op) {
  IndexedWorkArea* work = op.work;
  work->key_of_reference = op.file->key_of_reference;
  extract_key(op.description(), work->key_of_reference, op.file->record_area, work->key_argument, work->longest_key);
}

}  // namespace
}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VIXD_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  return read_next(op, op.backwards_mark());
}

int32_t QTR5VIXD_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  bool previous = (file->phrase_flags & kReadPrevious) != 0;
  if (!(file->phrase_flags & kWithKey)) return read_next(op, op.backwards_mark() != previous);
  op.clear_position();
  op.clear_at_end();
  take_key(op);
  std::memset(op.work->direction, ' ', 4);
  uint32_t options = read_word(op, RPL_OPT1_KEYED) | (previous ? RPL_OPT1_BACKWARDS : 0);
  if (op.request(op.work->key_of_reference, kRequestRead, options, read_lock_word(file), true) != 0) return -1;
  after_read(op, false);
  return 0;
}

int32_t QTR5VIXD_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  take_key(op);
  uint32_t options = read_word(op, RPL_OPT1_KEYED);
  if (op.request(op.work->key_of_reference, kRequestRead, options, read_lock_word(file), true) != 0) return -1;
  after_read(op, true);
  return 0;
}
