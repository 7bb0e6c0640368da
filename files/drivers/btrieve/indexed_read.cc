// READ and START of the Btrieve indexed driver: the Btrieve Get operations
// by direction, start condition and relation, the repositioning after a
// WRITE, REWRITE or DELETE moved Btrieve's current record, the check of a
// run of equal alternate keys after a keyed REWRITE or DELETE, and the
// position, at-end, direction and start state the next READ relies on.

#include <algorithm>

#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/record_operation.h"
#include "files/drivers/indexed/indexed_work_area.h"

namespace btreedriver {
namespace {

constexpr uint8_t kLengthWanted = 0x04;  // FileDescriptionBlock.record_flags: the record length read

bool is(const char (&field)[4], const char* value) { return std::memcmp(field, value, 4) == 0; }
bool mark_repositions(uint8_t mark) { return mark == '2' || mark == 'B'; }

// The end of a successful READ: the current prime key, the record length,
// no START pending; `positions` sets the position flags. Read by the prime
// key, Btrieve handed its value back in the key buffer.
int32_t read_done(const RecordOperation& op, bool positions) {
  if (op.work->key_of_reference == 0) {
    std::memcpy(op.work->current_prime_key, op.work->key_buffer, op.work->prime_key_length);
  } else {
    op.key_value(0, op.work->current_prime_key);
  }
  std::memcpy(op.work->start_condition, "    ", 4);
  if (op.file->description->record_flags & kLengthWanted) {
    op.file->record_length = static_cast<int32_t>(op.work->keys[op.work->key_of_reference].rpl.length_read);
  }
  if (positions) op.state() |= kPositionValid | kPositionEstablished;
  return op.done('R');
}

// Brings Btrieve back to the record the file's key buffer names, before a
// READ NEXT or PREVIOUS continues from it (the status does not matter).
void reposition(const RecordOperation& op, uint32_t number) {
  void* scratch = op.scratch();
  if (scratch == nullptr) return;
  int32_t ignored = 0;
  op.call({number, Routine::kRead, kReadKind, 0x10850000, 0, kBtrGetEqual, scratch}, &ignored);
}

// Whether Btrieve's current record may no longer be the one last read.
bool needs_reposition(const RecordOperation& op, uint32_t number, bool dynamic) {
  BtrieveIndexedArea* work = op.work;
  char previous = work->header.previous_operation;
  if (number == 0) {
    // Right after a READ on the prime key the key buffer holds the current
    // prime key: OPEN, START and a READ by key are the only ways to the key
    // of reference, and every other statement, and a failed one, leaves
    // another letter.
    if (previous == 'R') return false;
    bool moved = !dynamic || previous == 'U' || previous == 'W' || previous == 'D';
    return moved && std::memcmp(work->key_buffer, work->current_prime_key, work->prime_key_length) != 0;
  }
  if (!dynamic) return false;
  if (mark_repositions(work->reposition_mark) || previous == 'W') return true;
  work->reposition_mark = kMarkClear;
  return false;
}

// READ NEXT or PREVIOUS (`previous`), sequential READ when not `dynamic`.
int32_t read_following(const RecordOperation& op, bool dynamic, bool previous) {
  BtrieveIndexedArea* work = op.work;
  if (op.marks() & FWA_AT_END) return op.refuse(34, "AT-END    ");
  if (!(op.state() & kPositionValid)) return op.refuse(35, "POS-ERROR ");
  op.state() &= static_cast<uint16_t>(~kPositionValid);
  uint32_t number = work->key_of_reference;
  uint32_t run_length = 0;  // the alternate key's length when a run of equal values is checked
  uint32_t lock_bits = op.read_lock_bits();
  BtrieveRequest read{number, Routine::kRead, kReadKind, 0x00850000, 0x00800000 | lock_bits};
  if (op.state() & kPositionEstablished) {
    if (needs_reposition(op, number, dynamic)) reposition(op, number);
    if (number != 0 && dynamic) {
      const KeyDescriptor* key = op.key(number);
      std::memcpy(work->remembered_key, work->key_buffer, key->key_length);
      if (recdrivers::allows_duplicates(key)) run_length = key->key_length;
    }
    read.options_1 = dynamic || op.input_or_alternate(number) ? 0x10850000 : 0x10450000;
    if (op.reversed() != previous) read.options_1 |= 0x2000;
    read.options_2 = 0;
    const char(&condition)[4] = work->start_condition;
    if (is(condition, "KLSS") || is(condition, "KLEQ")) {
      read.options_1 = 0;
      read.options_2 = 0x04000000;
    } else if (!is(condition, "    ")) {
      // The record the START found, fetched again.
      read.options_1 = 0x00100000;
    } else {
      // The record after or before the current one: the operation the
      // option words ask for, named here rather than composed per call.
      read.operation = (read.options_1 & 0x2000 ? kBtrGetPrevious : kBtrGetNext) +
                       lock_bias(lock_bits, op.file->description->lock_mode);
    }
    read.options_2 |= lock_bits;
  }
  if (op.call(read) != 0) return -1;
  if (dynamic) {
    bool same = run_length != 0 && std::memcmp(work->key_buffer, work->remembered_key, run_length) == 0;
    if (!same) {
      work->equal_alternates_read = 0;
    } else if (work->header.previous_operation != 'S') {
      ++work->equal_alternates_read;
    }
    if (same && work->equal_alternates_read > 1 &&
        (mark_repositions(work->reposition_mark) || work->header.previous_operation == 'W')) {
      return op.refuse(35, "POS-ERROR ");
    }
    work->reposition_mark = kMarkClear;
  }
  return read_done(op, true);
}

// A READ with a key: the statement's key becomes the key of reference and
// Btrieve reads the record with that key's value. A START still pending
// is dropped: the key names the record.
int32_t read_by_key(const RecordOperation& op, bool dynamic) {
  BtrieveIndexedArea* work = op.work;
  uint32_t number = op.file->key_of_reference;
  work->key_of_reference = number;
  op.key_value(number, work->key_buffer);
  uint32_t options_1 = 0x08950000;
  if (dynamic) {
    op.state() &= static_cast<uint16_t>(~kPositionValid);
    op.marks() &= static_cast<uint8_t>(~FWA_AT_END);
    std::memcpy(work->direction_mark, "    ", 4);
  } else if (!op.input_or_alternate(number)) {
    options_1 = 0x08550000;
  }
  if (op.call({number, Routine::kRead, kReadKind, options_1, op.read_lock_bits()}) != 0) return -1;
  if (dynamic) work->reposition_mark = kMarkClear;
  return read_done(op, dynamic);
}

uint32_t relation_words(uint8_t relation, bool whole, uint32_t* options_2) {
  *options_2 = 0;
  switch (relation) {
    case 0x00: return whole ? 0x10100000 : 0x10080000;
    case 0x20: return 0x10080000;
    case 0x40: *options_2 = 0x08000000; return 0x10000000;
    case 0x60: *options_2 = 0x02000000; return 0x10000000;
    default: *options_2 = 0x04000000; return 0x10000000;
  }
}

const char* condition_of(uint8_t phrase) {
  if (phrase & kFirstOrLast) return (phrase & kReversed) ? "LAST" : "FIRS";
  switch (phrase & kRelation) {
    case 0x00: return "KEQ";
    case 0x20: return "KGE";
    case 0x40: return "KGRT";
    case 0x60: return "KLSS";
    default: return "KLEQ";
  }
}

}  // namespace
}  // namespace btreedriver

using btreedriver::RecordOperation;

int32_t QTR5VIDB_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RecordOperation op(area, file);
  return btreedriver::read_following(op, false, false);
}

int32_t QTR5VIDB_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  RecordOperation op(area, file);
  if (file->phrase_flags & kKeyedRead) return read_by_key(op, true);
  return read_following(op, true, (file->phrase_flags & kReadPrevious) != 0);
}

int32_t QTR5VIDB_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RecordOperation op(area, file);
  return btreedriver::read_by_key(op, false);
}

int32_t QTR5VIDB_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  RecordOperation op(area, file);
  BtrieveIndexedArea* work = op.work;
  op.state() &= static_cast<uint16_t>(~(kPositionValid | kPositionEstablished));
  op.marks() &= static_cast<uint8_t>(~FWA_AT_END);
  uint32_t number = file->key_of_reference;
  work->key_of_reference = number;
  const KeyDescriptor* key = op.key(number);
  uint8_t phrase = file->phrase_flags;
  uint8_t relation = phrase & kRelation;
  // A START key longer than the key (or none) is the whole key.
  uint32_t given = file->start_key_length == 0 ? key->key_length
                                               : std::min<uint32_t>(file->start_key_length, key->key_length);
  if (key->component_count == 1) {
    std::memcpy(work->key_buffer, static_cast<const uint8_t*>(file->record_area) + key->key_position, given);
  } else {
    op.key_value(number, work->key_buffer);
  }
  bool whole = given == key->key_length;
  if (!whole) {
    std::memcpy(work->remembered_key, work->key_buffer, given);
    uint8_t fill = relation == 0x40 || relation == 0x70 ? 0xFF : 0x00;
    std::memset(work->key_buffer + given, fill, key->key_length - given);
  }
  bool reversed = (phrase & kReversed) != 0;
  bool first_or_last = (phrase & kFirstOrLast) != 0;
  uint32_t options_2 = 0;
  uint32_t options_1 = relation_words(relation, whole, &options_2) | (whole ? 0x40000u : 0x20000u) |
                       (op.input_or_alternate(number) ? 0x800000u : 0x400000u) | (reversed ? 0x2000u : 0u);
  if (first_or_last) options_2 |= 0x800000;
  // The reversed order steers READ NEXT and the choice of the last record;
  // the relation's own Get operation finds the record.
  int32_t operation = btrieve_operation(first_or_last ? options_1 : options_1 & ~0x2000u, options_2, 0);
  void* found = op.scratch();
  if (found == nullptr) return op.refuse(21, "*NO SPACE*");
  BtrieveRequest start{number, Routine::kStart, kStartKind, options_1, options_2, operation, found};
  start.start_key_length = static_cast<uint16_t>(given);
  if (op.call(start) != 0) return -1;
  if (relation == 0x00 && !whole && !first_or_last && std::memcmp(work->key_buffer, work->remembered_key, given) != 0) {
    return op.fail_with(0x7F04);
  }
  std::memcpy(work->direction_mark, reversed ? "RVSD" : "    ", 4);
  std::memcpy(work->start_condition, "    ", 4);
  const char* condition = condition_of(phrase);
  std::memcpy(work->start_condition, condition, std::strlen(condition));
  if (number == 0) {
    uint8_t blank = recdrivers::ebcdic_program(work->header.code_set) ? 0x40 : 0x20;
    std::memset(work->current_prime_key, blank, work->prime_key_length);
    std::memcpy(work->current_prime_key, work->key_buffer, given);
  } else {
    op.key_value(number, work->key_buffer, found);
  }
  op.state() |= kPositionValid | kPositionEstablished;
  work->equal_alternates_read = 0;
  work->reposition_mark = kMarkClear;
  return op.done('S');
}
