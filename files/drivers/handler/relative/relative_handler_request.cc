// What every record operation of the relative handler driver shares: its
// start, the RELATIVE KEY turned into the current record number before a
// request that names its record and back from the number the handler
// gives, the exchange with the handler through the ACB's HandlerCallBlock,
// and the relative table of failing statuses.

#include <iterator>

#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/relative/relative_handler.h"

namespace handlerdrivers {
namespace {

using recdrivers::RelativeKeyCondition;

constexpr uint8_t kLengthWanted = 0x04;   // FileDescriptionBlock.record_flags

// The longest items the conversion takes: their values are read through
// fields of 18 display characters, 8 binary bytes or 10 packed bytes.
constexpr uint8_t kLongestDisplay = 18, kLongestBinary = 8, kLongestPacked = 10;

bool longer_than_conversion_takes(const recdrivers::RelativeKeyItem& item) {
  switch (item.type) {
    case recdrivers::kKeyDisplay: return item.length > kLongestDisplay;
    case recdrivers::kKeyBigEndian:
    case recdrivers::kKeyNative: return item.length > kLongestBinary;
    default: return item.length > kLongestPacked;
  }
}

uint32_t big_endian_32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

void put_big_endian_32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The relative table; 0x7F01 is the end of the file only for a READ in
// sequence (for every other request no record has the number).
const OperationRow kRelativeRows[] = {
    {0x7F02, 17, "*DUP KEY* "},
    {0x7F04, 18, "*NO REC*  "},
    {0x7F05, 65, "EXCL-ERROR"},
    {0x7F06, 21, "*NO SPACE*", RowEffect::kNoSpace},
    {0x7F08, 53, "INV-LEN   "},
    {0x7F11, 35, "POS-ERROR "},
    {0x7F14, 111, "REC-LOCK  ", RowEffect::kPosition},
    {0x7F16, 113, "READ-ONLY "},
    {0x7F19, 137, "ABANDONED "},
    {0x7F20, 138, nullptr, RowEffect::kExtraText},
    {0x7F21, 139, nullptr, RowEffect::kExtraText},
    {0x7FFE, 33, "ALTD-LEN  "},
};
const OperationRow kEndOfFileRow{0x7F01, 10, "*AT END*  ", RowEffect::kAtEnd};

}  // namespace

int32_t map_relative_operation(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback,
                               bool end_is_at_end) {
  if (feedback < 0) return map_call_block_error(frame, file, feedback);
  if (feedback == kEndOfFile) {
    if (end_is_at_end) return map_operation_rows(frame, file, rpl, feedback, &kEndOfFileRow, 1);
    feedback = kNotFound;
  }
  return map_operation_rows(frame, file, rpl, feedback, kRelativeRows, std::size(kRelativeRows));
}

RelativeHandlerOperation::RelativeHandlerOperation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block)
    : area(program), file(block), work(recdrivers::relative_area(block)), frame(handler_frame(program, 0)),
      item(recdrivers::relative_key_item(block)) {
  recdrivers::begin_operation(file, &work->header);
}

HandlerFileRecord* RelativeHandlerOperation::record() const {
  const HandlerCallBlock* call = work->acb.handler_call;
  return call != nullptr ? call->record : nullptr;
}

int32_t RelativeHandlerOperation::take_key() const {
  uint32_t number = 0;
  RelativeKeyCondition condition;
  if (item.data == nullptr) {
    // A keyed statement without an item has no record to name.
    condition = RelativeKeyCondition::kZero;
  } else if (longer_than_conversion_takes(item)) {
    condition = RelativeKeyCondition::kTooLarge;
  } else {
    // The item's digits are ASCII whatever the program's code set.
    condition = recdrivers::relative_key_value(item, false, work->highest, &number);
  }
  bool usable = condition == RelativeKeyCondition::kNone || condition == RelativeKeyCondition::kAboveHighest;
  work->record_number = usable ? number : 0;
  if (!recdrivers::report_relative_key_condition(frame, file, &work->header, condition)) return 0;
  work->record_number = 0;
  return -1;
}

void RelativeHandlerOperation::keep_record_number() const {
  if (const HandlerFileRecord* handler_record = record()) work->record_number = big_endian_32(handler_record->record_number);
}

int32_t RelativeHandlerOperation::take_record_number() const {
  keep_record_number();
  if (item.data == nullptr) return 0;
  uint32_t number = work->record_number;
  if (number > work->highest) {
    RelativeKeyCondition condition = file->statement_code == FILE_READ ? RelativeKeyCondition::kTooLargeOnRead
                                                                       : RelativeKeyCondition::kTooLargeOnStore;
    if (recdrivers::report_relative_key_condition(frame, file, &work->header, condition)) return -1;
  }
  recdrivers::store_relative_key(item, false, number);
  return 0;
}

int32_t RelativeHandlerOperation::call(const RelativeCall& request, bool end_is_at_end) const {
  RPL& rpl = work->rpl;
  rpl.options_1 = request.options_1;
  rpl.options_2 = request.options_2;
  rpl.current_options_1 = request.options_1;
  rpl.current_options_2 = request.options_2;
  HandlerFileRecord* handler_record = record();
  if (request.with_length) {
    rpl.write_length = static_cast<uint32_t>(file->record_length);
    rpl.length_read = rpl.write_length;
    if (handler_record != nullptr) put_length(handler_record, file->record_length);
  }
  if (request.with_number && handler_record != nullptr) put_big_endian_32(handler_record->record_number, work->record_number);
  int32_t feedback = call_handler(frame, rpl, request.kind, request.operation);
  if (feedback == 0) {
    // Either DELETE leaves the same last request behind.
    if ((request.kind & 0xF0) == kRelativeDeleteByNumber) {
      rpl.request_kind = kRelativeDeleteByNumber;
      rpl.result = 0;
    }
    return 0;
  }
  return map_relative_operation(frame, file, &rpl, feedback, end_is_at_end);
}

int32_t RelativeHandlerOperation::length_read() const {
  if (!(file->description->record_flags & kLengthWanted)) return 0;
  return take_read_length(frame, file, work->rpl, true);
}

}  // namespace handlerdrivers
