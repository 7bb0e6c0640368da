// READ and START of a relative file over the external handler: in sequence
// (forward, or backward with READ PREVIOUS), by record number in dynamic
// and random access, and START by a relation to the RELATIVE KEY. Every
// READ keeps the number of the record it got, so that a REWRITE or DELETE
// in sequence names that record.

#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/relative/relative_handler.h"

namespace handlerdrivers {
namespace {

constexpr uint8_t kReadPrevious = 0x01;   // FileControlBlock.phrase_flags of READ
constexpr uint8_t kReadWithKey = 0x08;
constexpr uint8_t kStartRelation = 0x70;  // ... of START

uint32_t lock_word(const RelativeHandlerOperation& op) { return read_lock_word(op.file); }

uint8_t read_byte(const RelativeHandlerOperation& op, ReadDirection direction) {
  return read_operation_byte(op.file, op.work->acb.options_2, direction);
}

// READ of the next or previous record: the end and position checks, the
// exchange, and the record's number and length.
int32_t read_following(const RelativeHandlerOperation& op, uint32_t options_1, ReadDirection direction) {
  if (op.at_end()) return op.refuse(34, "AT-END    ");
  if (!op.positioned()) return op.refuse(35, "POS-ERROR ");
  op.clear_position();
  if (op.call({kRelativeRead, read_byte(op, direction), options_1, lock_word(op)}, true) != 0) return -1;
  if (op.length_read() != 0) return -1;
  return op.take_record_number();
}

// READ by the RELATIVE KEY.
int32_t read_by_number(const RelativeHandlerOperation& op, uint32_t options_1) {
  if (op.take_key() != 0) return -1;
  if (op.call({kRelativeRead, read_byte(op, ReadDirection::kByKey), options_1, lock_word(op), false, true}) != 0) {
    return -1;
  }
  return op.length_read();
}

struct StartRelation {
  uint8_t operation;
  uint32_t input_word, other_word, word_2;
};

// By the relation bits; the codes between them name no relation.
bool start_relation(uint8_t bits, StartRelation* out) {
  switch (bits) {
    case 0x00: *out = {0xE9, 0x10900000, 0x10500000, 0}; return true;
    case 0x20: *out = {0xEB, 0x10880000, 0x10480000, 0}; return true;
    case 0x40: *out = {0xEA, 0x10800000, 0x10400000, 0x08000000}; return true;
    case 0x60: *out = {0xFE, 0x10000000, 0x10000000, 0x02000000}; return true;
    case 0x70: *out = {0xFF, 0x10000000, 0x10000000, 0x04000000}; return true;
    default: return false;
  }
}

}  // namespace
}  // namespace handlerdrivers

using handlerdrivers::ReadDirection;
using handlerdrivers::RelativeHandlerOperation;

int32_t QTR5VRLF_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeHandlerOperation op(area, file);
  uint32_t options = op.opened_input() ? 0x10954000 : 0x10554000;
  if (handlerdrivers::read_following(op, options, ReadDirection::kNext) != 0) return -1;
  op.set_position();
  return op.finish('R');
}

int32_t QTR5VRLF_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeHandlerOperation op(area, file);
  bool previous = (file->phrase_flags & handlerdrivers::kReadPrevious) != 0;
  uint32_t direction = previous ? 0x2000 : 0x4000;
  if (file->phrase_flags & handlerdrivers::kReadWithKey) {
    op.clear_position();
    op.clear_at_end();
    uint32_t options = (op.opened_input() ? 0x08950000 : 0x08550000) | direction;
    if (handlerdrivers::read_by_number(op, options) != 0) return -1;
    op.keep_record_number();
  } else {
    uint32_t options = (op.opened_input() ? 0x10950000 : 0x10550000) | direction;
    if (handlerdrivers::read_following(op, options, previous ? ReadDirection::kPrevious : ReadDirection::kNext) != 0) {
      return -1;
    }
  }
  op.work->last_read = op.work->record_number;
  op.set_position();
  return op.finish('R');
}

int32_t QTR5VRLF_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RelativeHandlerOperation op(area, file);
  if (handlerdrivers::read_by_number(op, op.opened_input() ? 0x08950000 : 0x08550000) != 0) return -1;
  op.work->last_read = op.work->record_number;
  return op.finish('R');
}

int32_t QTR5VRLF_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace handlerdrivers;
  RelativeHandlerOperation op(area, file);
  op.clear_position();
  op.clear_at_end();
  StartRelation relation{};
  // A relation code that names no relation would send the handler no
  // START operation at all: refused before the handler is called.
  if (!start_relation(file->phrase_flags & kStartRelation, &relation)) return op.refuse(140, "UNSUPPORT ");
  if (op.take_key() != 0) return -1;
  uint32_t options = op.opened_input() ? relation.input_word : relation.other_word;
  if (op.call({kRelativeStart, relation.operation, options, relation.word_2, false, true}) != 0) return -1;
  op.work->last_read = op.work->record_number;
  op.set_position();
  return op.finish('S');
}
