// WRITE, REWRITE and DELETE of the ISAM indexed driver. The entries check
// what the driver checks itself (the record length, ascending prime keys
// on OPEN OUTPUT in sequential access and on OPEN EXTEND, a preceding READ
// and an unchanged prime key where the access mode needs them), then call
// the library on the prime key's blocks, whatever key READ or START used.

#include "files/drivers/isam/indexed_driver.h"
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/methods/keyed_update_checks.h"

namespace isamdrivers {
namespace {

// Four of these names also exist in LibraryRoutine; unqualified they mean the byte here, so a call
// passes the qualified routine and the plain request kind side by side.
constexpr uint8_t kWriteKind = 0x20, kRewriteByKey = 0x30, kRewriteCurrent = 0x31, kDeleteByKey = 0x40,
                  kDeleteCurrent = 0x41, kPositionKind = 0x50;  // RPL.request_kind

// The check base receives Update itself as its template argument, so it can use the members below
// without virtual calls.
struct Update : IsamOperation, recdrivers::KeyedUpdateChecks<Update> {
  using IsamOperation::IsamOperation;

  bool duplicates() const { return recdrivers::allows_duplicates(key(0)); }
  // The maximum itself passes: with a maximum of 80, a length of 80 gives 0 and 81 is refused with
  // 32.
  int32_t too_long() const {
    return file->record_length > static_cast<int32_t>(file->description->maximum_record) ? refuse(32, "EXCEED-LEN") : 0;
  }
  int32_t too_short() const { return file->record_length < 1 ? refuse(53, "INV-LEN   ") : 0; }
  int32_t write(uint32_t options_1) const {
    return call(0, {LibraryRoutine::kWrite, kWriteKind, kSessionWrite, options_1, 0});
  }
  // Called only after the library accepted the record, so a refused or failed WRITE leaves the
  // earlier key in last_written_key.
  int32_t written() const {
    key_value(0, work->last_written_key);
    return done('W', true, true);
  }
  // DELETE passes `status` false and so skips after_success. The letter is stored only on success.
  int32_t done(char letter, bool status, bool write) const {
    if (status) after_success(0, false, write);
    work->header.last_operation = letter;
    return 0;
  }
};

}  // namespace
}  // namespace isamdrivers

using isamdrivers::LibraryRoutine;
using isamdrivers::Update;

int32_t QTR5VIDE_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.sequence_refused() != 0 || op.write(0x10810000) != 0) return -1;
  return op.written();
}

int32_t QTR5VIDE_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  Update op(area, file);
  if (op.too_long() != 0 || op.too_short() != 0) return -1;
  // Cleared before the call, so the position stays lost even when the WRITE fails; a READ NEXT
  // that is not already at end is then refused with 35 until a START or a keyed READ sets it
  // again.
  if (op.duplicates() || op.reversed()) op.state() &= static_cast<uint16_t>(~kPositionValid);
  op.state() &= static_cast<uint16_t>(~kRecordPosition);
  if (op.write(0x08810000) != 0) return -1;
  op.state() |= kRecordPosition;
  return op.written();
}

// Random access leaves the position bits and last_written_key as they were.
int32_t QTR5VIDE_ywrotrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.too_long() != 0 || op.too_short() != 0 || op.write(0x08810000) != 0) return -1;
  return op.done('W', true, true);
}

int32_t QTR5VIDE_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  Update op(area, file);
  if (op.sequence_refused() != 0) return -1;
  uint32_t options = 0x10810000;
  // Both special cases apply only until a first WRITE succeeds; later ones keep the options set
  // above.
  if (!(op.state() & kFirstWriteDone) && (op.state() & kEmptyFile)) {
    options = 0x10210000;
  } else if (!(op.state() & kFirstWriteDone)) {
    // The first WRITE since OPEN: the file may hold no key at or above
    // this one (above it where the prime key admits duplicates).
    uint32_t length = op.key_value(0, op.work->key_work);
    bool duplicates = op.duplicates();
    // Finding a record here is the failure. If the highest key is 500, writing 500 is refused
    // without duplicates (500 is found) but goes on with them (nothing is greater).
    LibraryCall above{LibraryRoutine::kStart, kPositionKind, kSessionWrite,
                      duplicates ? 0x10840000u : 0x108C0000u, duplicates ? 0x08000000u : 0u,
                      duplicates ? kIsamGreater : kIsamGreaterOrEqual, static_cast<int32_t>(length)};
    // Taking the feedback here keeps the expected not-found answer from being reported as an
    // error.
    int32_t feedback = 0;
    if (op.call(0, above, &feedback) == 0) return op.refuse(16, "*NO ASEND*");
    if (feedback != AMC_NOT_FOUND) return op.fail_with(feedback);
    options = 0x08210000;
  }
  if (op.write(options) != 0) return -1;
  // Set only after success, so a failed first WRITE makes the next one go through the same
  // first-write path again.
  op.state() |= kFirstWriteDone;
  return op.written();
}

int32_t QTR5VIDE_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  Update op(area, file);
  if (!op.after_read()) return op.refuse(31, "NO-READ   ");
  if (op.too_long() != 0) return -1;
  // The comparison is with the key read_done saved: reading 0100 and moving 0200 into the record
  // gives 15. The order decides the code: a changed key wins over a length below 1, but a record
  // that is too long is reported first.
  if (op.prime_key_changed()) return op.refuse(15, "*KEY-CHG* ");
  if (op.too_short() != 0) return -1;
  if (op.call(0, {LibraryRoutine::kRewriteCurrent, kRewriteCurrent, kSessionRewriteCurrent, 0x10410000, 0x80000000}) !=
      0) {
    return -1;
  }
  return op.done('U', true, false);
}

int32_t QTR5VIDE_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  Update op(area, file);
  if (op.read_checks_refused() != 0 || op.too_long() != 0 || op.too_short() != 0) return -1;
  // The current record is rewritten in place when current_record() holds; otherwise the library
  // finds the record by its prime key.
  LibraryCall rewrite = op.current_record()
                            ? LibraryCall{LibraryRoutine::kRewriteCurrent, kRewriteCurrent, kSessionRewriteCurrent,
                                          0x10510000, 0x80000000}
                            : LibraryCall{LibraryRoutine::kRewriteByKey, kRewriteByKey, kSessionRewriteByKey, 0x08510000, 0};
  if (op.call(0, rewrite) != 0) return -1;
  return op.done('U', true, false);
}

int32_t QTR5VIDE_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  Update op(area, file);
  // No key or length check follows, because the library's current record is deleted whatever the
  // record area holds by now.
  if (!op.after_read()) return op.refuse(31, "NO-READ   ");
  if (op.call(0, {LibraryRoutine::kDeleteCurrent, kDeleteCurrent, kSessionDeleteCurrent, 0x10400000, 0x80000000}) != 0) {
    return -1;
  }
  return op.done('D', false, false);
}

int32_t QTR5VIDE_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  Update op(area, file);
  if (op.read_checks_refused() != 0) return -1;
  LibraryCall remove{LibraryRoutine::kDeleteCurrent, kDeleteCurrent, kSessionDeleteCurrent, 0x10510000, 0x80000000};
  if (!op.current_record()) {
    // The by-key form needs the record's prime key in key_work, the area prepare_blocks passed
    // along with each key's ACB and RPL, so it is filled before the call.
    op.key_value(0, op.work->key_work);
    remove = {LibraryRoutine::kDeleteByKey, kDeleteByKey, kSessionDeleteByKey, 0x08510000, 0};
  }
  if (op.call(0, remove) != 0) return -1;
  return op.done('D', false, false);
}
