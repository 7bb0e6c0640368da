// READ and START of the ISAM indexed driver: the library's read and
// positioning modes by direction and relation, the position, at-end and
// reverse-reading state that the next READ without a key relies on, and
// the saved prime key that REWRITE and DELETE compare with.

#include <algorithm>

#include "files/drivers/isam/indexed_driver.h"
#include "files/drivers/isam/isamdrivers.h"

namespace isamdrivers {
namespace {

constexpr uint8_t kReadPrevious = 0x01;     // FileControlBlock.phrase_flags of READ
constexpr uint8_t kKeyedRead = 0x08;
constexpr uint8_t kFirstOrLast = 0x02;      // ... of START
constexpr uint8_t kReverse = 0x04;
constexpr uint8_t kRelation = 0x70;
constexpr uint8_t kReadKind = 0x10, kPositionKind = 0x50;  // RPL.request_kind

uint16_t without(uint16_t word, uint16_t bits) { return static_cast<uint16_t>(word & ~bits); }

// Option word 1 of a READ on key `number`: the first value when the file
// is open INPUT or the key is an alternate key.
uint32_t read_word(const IsamOperation& op, uint32_t number, uint32_t input, uint32_t update) {
  return op.input_or_alternate(number) ? input : update;
}

// The steps after a successful READ of key `number`.
int32_t read_done(const IsamOperation& op, uint32_t number, bool positions) {
  op.key_value(0, op.work->saved_prime_key);
  op.after_success(number, true, false);
  if (positions) op.state() |= kPositionValid | kRecordPosition;
  op.work->header.last_operation = 'R';
  return 0;
}

// READ NEXT or PREVIOUS: the end and position checks, then the next record
// in the key of reference's order, or the previous one when `backward`.
int32_t read_following(const IsamOperation& op, bool backward) {
  FileWorkArea& header = op.work->header;
  if (header.state_flags & FWA_AT_END) return op.refuse(34, "AT-END    ");
  if (!(header.position_flags & kPositionValid)) return op.refuse(35, "POS-ERROR ");
  op.state() = without(op.state(), kPositionValid | kRecordPosition);
  uint32_t number = op.work->key_of_reference;
  LibraryCall read{LibraryRoutine::kRead, kReadKind, kSessionReadNext,
                   read_word(op, number, 0x10950000, 0x10550000) | (op.reversed() ? 0x2000u : 0u),
                   recdrivers::read_lock_word(op.file), backward ? kIsamPrevious : kIsamNext};
  if (op.call(number, read) != 0) return -1;
  return read_done(op, number, true);
}

// A READ with a key: the statement's key becomes the key of reference, the
// library is positioned on the record's key (equal) and reads it.
int32_t read_by_key(const IsamOperation& op, bool positions) {
  uint32_t number = op.file->key_of_reference;
  op.work->key_of_reference = static_cast<uint16_t>(number);
  uint32_t length = op.key_value(number, op.work->key_work);
  LibraryCall position{LibraryRoutine::kStart, kPositionKind, kSessionPosition,
                       read_word(op, number, 0x10940000, 0x10540000), 0, kIsamEqual, static_cast<int32_t>(length)};
  if (op.call(number, position) != 0) return -1;
  if (positions) op.set_mark("    ");
  LibraryCall read{LibraryRoutine::kRead, kReadKind, kSessionReadCurrent, read_word(op, number, 0x08950000, 0x08550000),
                   recdrivers::read_lock_word(op.file), kIsamCurrent};
  if (op.call(number, read) != 0) return -1;
  return read_done(op, number, positions);
}

struct Relation {
  uint32_t options_1, options_2;
  int32_t mode;
  bool descending;                      // less, not greater: the nearest lower key on a descending key
};

Relation relation_of(uint8_t phrase) {
  recdrivers::StartWords words = recdrivers::start_option_words(phrase & kRelation);
  switch (phrase & 0x60) {
    case 0x00: return {words.options, words.lock, kIsamEqual, false};
    case 0x20: return {words.options, words.lock, kIsamGreaterOrEqual, false};
    case 0x40: return {words.options, words.lock, kIsamGreater, false};
    default:
      return {words.options, words.lock, (phrase & kRelation) == 0x70 ? kIsamGreaterOrEqual : kIsamGreater, true};
  }
}

}  // namespace
}  // namespace isamdrivers

using isamdrivers::IsamOperation;

int32_t QTR5VIDE_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IsamOperation op(area, file);
  return isamdrivers::read_following(op, op.reversed());
}

int32_t QTR5VIDE_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  IsamOperation op(area, file);
  if (file->phrase_flags & kKeyedRead) {
    op.state() = without(op.state(), kPositionValid | kRecordPosition);
    op.work->header.state_flags &= static_cast<uint8_t>(~FWA_AT_END);
    return read_by_key(op, true);
  }
  bool previous = (file->phrase_flags & kReadPrevious) != 0;
  return read_following(op, op.reversed() != previous);
}

int32_t QTR5VIDE_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  IsamOperation op(area, file);
  return isamdrivers::read_by_key(op, false);
}

int32_t QTR5VIDE_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  IsamOperation op(area, file);
  op.state() = without(op.state(), kPositionValid | kRecordPosition);
  op.work->header.state_flags &= static_cast<uint8_t>(~FWA_AT_END);
  uint32_t number = file->key_of_reference;
  op.work->key_of_reference = static_cast<uint16_t>(number);
  const KeyDescriptor* key = op.key(number);
  // A START key longer than the key (or none) is the whole key.
  uint32_t length = file->start_key_length == 0 ? key->key_length
                                                 : std::min<uint32_t>(file->start_key_length, key->key_length);
  if (key->component_count == 1) {
    std::memcpy(op.work->key_work, static_cast<const uint8_t*>(file->record_area) + key->key_position, length);
  } else {
    op.key_value(number, op.work->key_work);
  }
  uint8_t phrase = file->phrase_flags;
  bool first_or_last = (phrase & kFirstOrLast) != 0;
  bool reverse = (phrase & kReverse) != 0;
  Relation relation = relation_of(phrase);
  LibraryCall position{LibraryRoutine::kStart, kPositionKind, kSessionPosition,
                       relation.options_1 | (length == key->key_length ? 0x40000u : 0x20000u) |
                           (op.input_or_alternate(number) ? 0x800000u : 0x400000u) | (reverse ? 0x2000u : 0u),
                       relation.options_2 | (first_or_last ? 0x800000u : 0u),
                       first_or_last ? (reverse ? kIsamLast : kIsamFirst) : relation.mode,
                       static_cast<int32_t>(length),
                       !first_or_last && relation.descending};
  op.set_mark("    ");
  if (op.call(number, position) != 0) return -1;
  if ((phrase & kRelation) == 0 && reverse && !first_or_last && recdrivers::allows_duplicates(key)) {
    // The last record of the equal keys: greater or equal on the
    // descending key.
    LibraryCall last{LibraryRoutine::kStart, kPositionKind, kSessionPosition, position.options_1, 0x04000000,
                     kIsamGreaterOrEqual, static_cast<int32_t>(length), true};
    if (op.call(number, last) != 0) return -1;
  }
  if (reverse) op.set_mark("RVSD");
  if (number == 0) {
    uint8_t blank = recdrivers::ebcdic_program(op.work->header.code_set) ? 0x40 : 0x20;
    std::memset(op.work->saved_prime_key, blank, op.work->prime_key_length);
    std::memcpy(op.work->saved_prime_key, op.work->key_work, length);
  } else {
    op.key_value(number, op.work->key_work);
  }
  op.state() |= kPositionValid | kRecordPosition;
  op.work->header.last_operation = 'S';
  return 0;
}
