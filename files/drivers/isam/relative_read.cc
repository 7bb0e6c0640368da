// READ and START of the ISAM relative driver: in sequence (forward, or
// backward with READ PREVIOUS), by record number in dynamic and random
// access, and START by every relation. The library starts only upwards:
// START < and <= find the record below the key from the first record at
// or above it.

#include <vector>

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/relative_driver.h"

namespace isamdrivers {
namespace {

constexpr uint8_t kReadPrevious = 0x01;   // FileControlBlock.phrase_flags of READ
constexpr uint8_t kWithKey = 0x08;
constexpr uint8_t kStartRelation = 0x70;  // ... of START
constexpr uint8_t kReadKind = 0x10, kPositionKind = 0x50;  // RPL.request_kind
constexpr uint32_t kBackwards = 0x2000;
constexpr int32_t kNumberLength = 4;      // of the record-number key area

uint32_t next_word(const IsamRelativeOperation& op) { return op.opened_input() ? 0x10950000 : 0x10550000; }
uint32_t keyed_word(const IsamRelativeOperation& op) { return op.opened_input() ? 0x08950000 : 0x08550000; }

LibraryCall read_call(uint32_t options_1, uint32_t options_2, int32_t mode) {
  return {LibraryRoutine::kRead, kReadKind, mode == kIsamEqual ? kSessionReadCurrent : kSessionReadNext, options_1,
          options_2, mode};
}

LibraryCall start_call(uint32_t options_1, uint32_t options_2, int32_t mode) {
  return {LibraryRoutine::kStart, kPositionKind, kSessionPosition, options_1, options_2, mode, kNumberLength};
}

// READ of the next or previous record: the checks of the position, then
// the call; the record's number becomes the current one.
int32_t read_following(const IsamRelativeOperation& op, bool previous) {
  if (op.at_end()) return op.refuse(34, "AT-END    ");
  if (!op.positioned()) return op.refuse(35, "POS-ERROR ");
  op.clear_position();
  uint32_t options = next_word(op) | (previous ? kBackwards : 0);
  LibraryCall read = read_call(options, recdrivers::read_lock_word(op.file), previous ? kIsamPrevious : kIsamNext);
  return op.call(read, &op.work->record_number);
}

// READ of the record the current record number names.
int32_t read_by_number(const IsamRelativeOperation& op) {
  return op.call(read_call(keyed_word(op), recdrivers::read_lock_word(op.file), kIsamEqual), &op.work->record_number);
}

int32_t after_read(const IsamRelativeOperation& op, bool positioned) {
  op.length_read();
  if (positioned) op.set_position();
  return op.finish('R');
}

// START < (or <=, `or_equal`) the current record number: the record before
// the first one at or above the bound, or the last record when none is
// above; an equal start on its number then puts the file there, so that
// READ NEXT and READ PREVIOUS begin with it. The records met on the way
// are read into a work area of their own, never into the program's.
int32_t start_below(const IsamRelativeOperation& op, bool or_equal) {
  RelativeWorkArea* work = op.work;
  uint32_t bound = work->record_number + (or_equal ? 1u : 0u);
  bool above = false;
  int32_t feedback = 0;
  if (bound <= static_cast<uint32_t>(INT32_MAX)) {
    work->record_number = bound;
    above = op.try_call(start_call(next_word(op), 0, kIsamGreaterOrEqual), &feedback) == 0;
    if (!above && feedback != AMC_NOT_FOUND && feedback != AMC_END_OF_FILE) return op.fail_with(feedback);
  }
  std::vector<char> scratch(kIsamMaxRecordLength);
  LibraryCall read = read_call(next_word(op), 0, above ? kIsamCurrent : kIsamLast);
  read.record = scratch.data();
  if (above) {
    // The record found, then the one before it.
    if (op.call(read) != 0) return -1;
    read.mode = kIsamPrevious;
  }
  if (op.call(read, &work->record_number) != 0) return -1;
  return op.call(start_call(next_word(op), 0, kIsamEqual), &work->record_number);
}

// The other relations by their code; the codes between them (0x10, 0x30,
// 0x50) name no relation and are taken as the one below them.
int32_t start_at_or_above(const IsamRelativeOperation& op, uint8_t relation) {
  bool input = op.opened_input();
  switch (relation & 0x60) {
    case 0x00: return op.call(start_call(input ? 0x10900000 : 0x10500000, 0, kIsamEqual), &op.work->record_number);
    case 0x20:
      return op.call(start_call(input ? 0x10880000 : 0x10480000, 0, kIsamGreaterOrEqual), &op.work->record_number);
    default:
      return op.call(start_call(input ? 0x10800000 : 0x10400000, 0x08000000, kIsamGreater), &op.work->record_number);
  }
}

}  // namespace
}  // namespace isamdrivers

using isamdrivers::IsamRelativeOperation;

int32_t QTR5VRLE_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IsamRelativeOperation op(area, file);
  if (isamdrivers::read_following(op, false) != 0 || op.give_key(op.work->record_number) != 0) return -1;
  return isamdrivers::after_read(op, true);
}

int32_t QTR5VRLE_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  IsamRelativeOperation op(area, file);
  if (file->phrase_flags & kWithKey) {
    op.clear_position();
    op.clear_at_end();
    if (op.take_key() != 0 || op.call(start_call(next_word(op), 0, kIsamEqual)) != 0 || read_by_number(op) != 0) {
      return -1;
    }
    op.work->last_read = op.work->record_number;
  } else {
    if (read_following(op, (file->phrase_flags & kReadPrevious) != 0) != 0) return -1;
    op.work->last_read = op.work->record_number;
    if (op.give_key(op.work->record_number) != 0) return -1;
  }
  return after_read(op, true);
}

int32_t QTR5VRLE_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IsamRelativeOperation op(area, file);
  if (op.take_key() != 0 || isamdrivers::read_by_number(op) != 0) return -1;
  op.work->last_read = op.work->record_number;
  return isamdrivers::after_read(op, false);
}

int32_t QTR5VRLE_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  IsamRelativeOperation op(area, file);
  op.clear_position();
  op.clear_at_end();
  if (op.take_key() != 0) return -1;
  uint8_t relation = file->phrase_flags & kStartRelation;
  bool below = relation == 0x60 || relation == 0x70;
  if ((below ? start_below(op, relation == 0x70) : start_at_or_above(op, relation)) != 0) return -1;
  op.work->last_read = op.work->record_number;
  op.set_position();
  return op.finish('S');
}
