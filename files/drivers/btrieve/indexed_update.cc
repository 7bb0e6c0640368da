// WRITE, REWRITE and DELETE of the Btrieve indexed driver. The entries
// check what the driver checks itself (the record length, ascending prime
// keys on OPEN OUTPUT in sequential access and on OPEN EXTEND, a preceding
// READ and an unchanged prime key where the access mode needs them), then
// Insert, Update or Delete on the prime key with a key buffer of their own,
// so that the file's key buffer keeps the position READ NEXT continues
// from. A record looked up first (EXTEND's order check, keyed REWRITE and
// DELETE) goes into the driver's scratch record: the program's record area
// keeps the record being written.

#include <algorithm>

#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/record_operation.h"
#include "files/drivers/indexed/indexed_work_area.h"
#include "files/drivers/methods/keyed_update_checks.h"

namespace btreedriver {
namespace {

struct Update : RecordOperation, recdrivers::KeyedUpdateChecks<Update> {
  using RecordOperation::RecordOperation;

  bool duplicates() const { return prime_duplicates(); }
  // The shortest record that holds the whole prime key.
  int32_t prime_key_end() const {
    const KeyDescriptor* prime = key(0);
    const KeyComponent* parts = recdrivers::key_components(file->description, prime);
    int32_t end = 0;
    for (uint32_t p = 0; p < prime->component_count; ++p) end = std::max(end, parts[p].position + parts[p].length);
    return end;
  }
  int32_t too_long() const {
    return file->record_length > static_cast<int32_t>(maximum()) ? refuse(32, "EXCEED-LEN") : 0;
  }
  int32_t too_short() const {
    return file->record_length < 1 || file->record_length < prime_key_end() ? refuse(53, "INV-LEN   ") : 0;
  }
  int32_t length_refused() const { return too_long() != 0 || too_short() != 0 ? -1 : 0; }
  // Insert, Update or Delete on the prime key with a key buffer of the
  // entry's own.
  int32_t change(Routine routine, uint8_t kind, int32_t operation, uint32_t options_1, uint32_t options_2) const {
    uint8_t own_key[kBtrLongestKey];
    BtrieveRequest request{0, routine, kind, options_1, options_2, operation};
    bool deletes = kind == kDeleteKind;
    request.data_length = deletes ? 0 : static_cast<uint32_t>(file->record_length);
    request.key_buffer = own_key;
    return call(request);
  }
  int32_t write(uint32_t options_1) const { return change(Routine::kWrite, kWriteKind, kBtrInsert, options_1, 0); }
  int32_t written(bool current) const {
    key_value(0, work->last_written_key);
    if (current) key_value(0, work->current_prime_key);
    return done('W');
  }
  // The stored record with the record's prime key, looked up before a
  // keyed REWRITE or DELETE: Btrieve's current record, and `mark` set.
  int32_t look_up(uint8_t kind, uint8_t mark) const {
    key_value(0, work->current_prime_key);
    void* found = scratch();
    if (found == nullptr) return refuse(21, "*NO SPACE*");
    BtrieveRequest get{0, Routine::kRead, kind, 0x08510000, 0, kBtrGetEqual, found, maximum(),
                       work->current_prime_key};
    work->reposition_mark = mark;
    return call(get);
  }
};

}  // namespace
}  // namespace btreedriver

using btreedriver::Routine;
using btreedriver::Update;

int32_t QTR5VIDB_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.sequence_refused() != 0 || op.write(0x10810000) != 0) return -1;
  return op.written(true);
}

int32_t QTR5VIDB_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  Update op(area, file);
  if (op.length_refused() != 0) return -1;
  // Btrieve's current record moves to the new one; among equal prime keys
  // or backwards, READ NEXT could not tell where to go on.
  if (op.prime_duplicates() || op.reversed()) op.state() &= static_cast<uint16_t>(~kPositionValid);
  if (op.write(0x08810000) != 0) return -1;
  return op.written(true);
}

int32_t QTR5VIDB_ywrotrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.length_refused() != 0 || op.write(0x08810000) != 0) return -1;
  return op.done('W');
}

int32_t QTR5VIDB_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  Update op(area, file);
  if (op.sequence_refused() != 0) return -1;
  uint32_t options = 0x10810000;
  if (!(op.state() & kExtendOrderChecked) && (op.state() & kEmptyAtOpen)) {
    options = 0x10210000;
  } else if (!(op.state() & kExtendOrderChecked)) {
    // The first WRITE since OPEN: the file may hold no key at or above this
    // one (above it where the prime key admits duplicates).
    op.key_value(0, op.work->key_buffer);
    void* found = op.scratch();
    if (found == nullptr) return op.refuse(21, "*NO SPACE*");
    bool duplicates = op.prime_duplicates();
    BtrieveRequest above{0, Routine::kStart, kStartKind, duplicates ? 0x10840000u : 0x108C0000u,
                         duplicates ? 0x08000000u : 0u, -1, found};
    int32_t code = 0;
    if (op.call(above, &code) == 0) return op.refuse(16, "*NO ASEND*");
    if (code != AMC_NOT_FOUND) return op.fail_with(code);
    options = 0x08210000;
  }
  if (op.write(options) != 0) return -1;
  op.state() |= kExtendOrderChecked;
  return op.written(false);
}

int32_t QTR5VIDB_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  Update op(area, file);
  if (!op.after_read()) return op.refuse(31, "NO-READ   ");
  if (op.too_long() != 0) return -1;
  if (op.prime_key_changed()) return op.refuse(15, "*KEY-CHG* ");
  if (op.too_short() != 0) return -1;
  if (op.change(Routine::kRewrite, kRewriteKind, kBtrUpdate, 0x10410000, 0x80000000) != 0) return -1;
  return op.done('U');
}

int32_t QTR5VIDB_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  Update op(area, file);
  if (op.read_checks_refused() != 0 || op.length_refused() != 0) return -1;
  bool current = op.current_record();
  if (!current && op.look_up(kRewriteKind, '2') != 0) return -1;
  if (op.change(Routine::kRewrite, kRewriteKind, kBtrUpdate, current ? 0x10510000 : 0x08510000,
                current ? 0x80000000 : 0) != 0) {
    return -1;
  }
  return op.done('U');
}

int32_t QTR5VIDB_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  Update op(area, file);
  if (!op.after_read()) return op.refuse(31, "NO-READ   ");
  if (op.change(Routine::kDelete, kDeleteKind, kBtrDelete, 0x10400000, 0x80000000) != 0) return -1;
  return op.done('D');
}

int32_t QTR5VIDB_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  Update op(area, file);
  if (op.read_checks_refused() != 0) return -1;
  bool current = op.current_record();
  if (!current && op.look_up(kDeleteKind, 'B') != 0) return -1;
  if (op.change(Routine::kDelete, kDeleteKind, kBtrDelete, current ? 0x10510000 : 0x08510000,
                current ? 0x80000000 : 0) != 0) {
    return -1;
  }
  return op.done('D');
}
