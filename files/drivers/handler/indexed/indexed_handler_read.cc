// READ and START of an indexed file over the external handler: the
// operation byte by direction and lock phrase, the key of reference and
// the START key length in the handler's record, and the position, end and
// reversed-order state that the next READ without a key relies on.

#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/indexed/indexed_handler.h"
#include "files/drivers/indexed/indexed_work_area.h"

namespace handlerdrivers {
namespace {

constexpr uint8_t kInput = 1;
constexpr uint8_t kReadPrevious = 0x01;      // FileControlBlock.phrase_flags of READ
constexpr uint8_t kReadWithKey = 0x08;
constexpr uint8_t kStartOtherOption = 0x02;  // ... of START
constexpr uint8_t kStartReversed = 0x04;
constexpr uint8_t kStartRelation = 0x70;
constexpr uint8_t kLengthWanted = 0x04;      // FileDescriptionBlock.record_flags
constexpr uint8_t kReadKind = 0x10;          // RPL.request_kind
constexpr uint8_t kStartKind = 0x50;

uint8_t read_byte(const IndexedOperation& op, uint32_t number, ReadDirection request) {
  return read_operation_byte(op.file, op.work->keys[number].acb.options_2, request);
}

// The key in use may be updated through: the file is not open INPUT and
// the key is the prime key.
bool prime_updating(const IndexedOperation& op, uint32_t number) {
  return op.file->open_mode != kInput && number == 0;
}

void put_16(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value);
}

// The key of reference the statement names; false (reported) for a key
// the file does not have.
bool take_key_of_reference(const IndexedOperation& op) {
  uint32_t number = op.file->key_of_reference;
  if (number > op.work->alternate_key_count) return false;
  op.work->key_of_reference = number;
  return true;
}

// One READ of key `number`; the steps after a success.
int32_t read_record(const IndexedOperation& op, uint32_t number, ReadDirection request, uint32_t options_1, bool keyed,
                    bool positions) {
  if (keyed) {
    if (HandlerFileRecord* record = op.record()) put_16(record->key_of_reference, number);
  }
  if (op.call(number, kReadKind, options_1, read_lock_word(op.file), read_byte(op, number, request), keyed) != 0) {
    return -1;
  }
  if ((op.file->description->record_flags & kLengthWanted) &&
      take_read_length(op.frame, op.file, op.work->keys[number].rpl, true) != 0) {
    return -1;
  }
  op.key_value(0, op.work->last_read_prime_key);
  op.duplicate_status(number);
  if (positions) op.set_position();
  op.work->header.last_operation = 'R';
  return 0;
}

uint32_t direction_word(bool backward) { return backward ? 0x2000 : 0x4000; }

// READ without a key: the end and position checks, then the next or the
// previous record in the order of the key of reference.
int32_t read_following(const IndexedOperation& op, bool backward) {
  if (op.work->header.state_flags & FWA_AT_END) return op.refuse(34, "AT-END    ");
  if (!(op.work->header.position_flags & recdrivers::kPositionEstablished)) return op.refuse(35, "POS-ERROR ");
  op.clear_position();
  uint32_t number = op.work->key_of_reference;
  uint32_t options = (prime_updating(op, number) ? 0x10550000 : 0x10950000) | direction_word(backward);
  return read_record(op, number, backward ? ReadDirection::kPrevious : ReadDirection::kNext, options, false, true);
}

struct StartRelation {
  uint8_t operation;
  uint32_t word_1, word_2;
};

// By the relation bits; the codes between them name no relation.
bool start_relation(uint8_t bits, StartRelation* out) {
  switch (bits) {
    case 0x00: *out = {0xE9, 0x10100000, 0}; return true;
    case 0x20: *out = {0xEB, 0x10080000, 0}; return true;
    case 0x40: *out = {0xEA, 0x10000000, 0x08000000}; return true;
    case 0x60: *out = {0xFE, 0x10000000, 0x02000000}; return true;
    case 0x70: *out = {0xFF, 0x10000000, 0x04000000}; return true;
    default: return false;
  }
}

}  // namespace
}  // namespace handlerdrivers

using handlerdrivers::IndexedOperation;
using handlerdrivers::ReadDirection;

int32_t QTR5VIDF_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IndexedOperation op(area, file);
  return handlerdrivers::read_following(op, op.reversed());
}

int32_t QTR5VIDF_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IndexedOperation op(area, file);
  if (!(file->phrase_flags & handlerdrivers::kReadWithKey)) {
    bool previous = (file->phrase_flags & handlerdrivers::kReadPrevious) != 0;
    return handlerdrivers::read_following(op, op.reversed() != previous);
  }
  op.clear_position();
  op.clear_at_end();
  if (!handlerdrivers::take_key_of_reference(op)) return op.refuse(140, "UNSUPPORT ");
  uint32_t number = op.work->key_of_reference;
  op.key_value(number, op.work->key_buffer);
  op.set_mark("    ");
  uint32_t options = (handlerdrivers::prime_updating(op, number) ? 0x08550000 : 0x08950000) | 0x4000;
  return handlerdrivers::read_record(op, number, ReadDirection::kByKey, options, true, true);
}

int32_t QTR5VIDF_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IndexedOperation op(area, file);
  if (!handlerdrivers::take_key_of_reference(op)) return op.refuse(140, "UNSUPPORT ");
  uint32_t number = op.work->key_of_reference;
  op.key_value(number, op.work->key_buffer);
  uint32_t options = handlerdrivers::prime_updating(op, number) ? 0x08550000 : 0x08950000;
  return handlerdrivers::read_record(op, number, ReadDirection::kByKey, options, true, false);
}

int32_t QTR5VIDF_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace handlerdrivers;
  IndexedOperation op(area, file);
  op.clear_position();
  op.clear_at_end();
  StartRelation relation{};
  // An option this driver does not serve, a relation code that names no
  // relation (no operation byte would go to the handler) and a key the
  // file does not have are refused before the handler is called.
  if ((file->phrase_flags & kStartOtherOption) || !start_relation(file->phrase_flags & kStartRelation, &relation) ||
      !take_key_of_reference(op)) {
    op.set_mark("    ");
    return op.refuse(140, "UNSUPPORT ");
  }
  uint32_t number = op.work->key_of_reference;
  const KeyDescriptor* key = op.key(number);
  // The START key length never reaches beyond the key.
  uint32_t length = std::min<uint32_t>(file->start_key_length, key->key_length);
  if (key->component_count == 1) {
    std::memcpy(op.work->key_buffer, static_cast<const uint8_t*>(file->record_area) + key->key_position, length);
  } else {
    op.key_value(number, op.work->key_buffer);
  }
  op.set_mark("    ");
  RPL& rpl = op.work->keys[number].rpl;
  rpl.start_key_length = static_cast<uint16_t>(length);
  rpl.current_start_key_length = static_cast<uint16_t>(length);
  uint32_t word_1 = relation.word_1 | (length == key->key_length ? 0x40000 : 0x20000) |
                    (prime_updating(op, number) ? 0x400000 : 0x800000) |
                    ((file->phrase_flags & kStartReversed) ? 0x2000 : 0);
  if (HandlerFileRecord* record = op.record()) {
    put_16(record->key_of_reference, number);
    put_16(record->key_length, length);
  }
  if (op.call(number, kStartKind, word_1, relation.word_2, relation.operation, true) != 0) return -1;
  if (file->phrase_flags & kStartReversed) op.set_mark("RVSD");
  op.set_position();
  op.work->header.last_operation = 'S';
  return 0;
}
