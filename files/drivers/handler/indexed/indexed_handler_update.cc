// WRITE, REWRITE and DELETE of an indexed file over the external handler.
// The entries check what the driver can check itself (the record length,
// ascending prime keys in sequential output, a preceding READ and an
// unchanged prime key where the access mode needs them), then call the
// handler through the prime key's ACB, whatever key READ or START used.

#include <vector>

#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/indexed/indexed_handler.h"
#include "files/drivers/indexed/indexed_work_area.h"

namespace handlerdrivers {
namespace {

constexpr uint8_t kDynamic = 3;
constexpr uint8_t kWriteKind = 0x20, kRewriteKind = 0x30, kDeleteByKey = 0x40, kDeleteCurrent = 0x41;

struct Update : IndexedOperation {
  using IndexedOperation::IndexedOperation;

  bool duplicates() const { return recdrivers::allows_duplicates(key(0)); }
  // Where the prime key allows duplicates or reversed order is active,
  // REWRITE and DELETE need the record just read, its key unchanged.
  int32_t read_checks_refused() const {
    if (!duplicates() && !reversed()) return 0;
    if (work->header.previous_operation != 'R') return refuse(31, "NO-READ   ");
    if (prime_key_changed()) return refuse(15, "*KEY-CHG* ");
    return 0;
  }
  int32_t too_long() const {
    return file->record_length > static_cast<int32_t>(file->description->maximum_record) ? refuse(32, "EXCEED-LEN") : 0;
  }
  int32_t too_short() const { return file->record_length <= 0 ? refuse(53, "INV-LEN   ") : 0; }
  // The record just read, its prime key unchanged, in dynamic access.
  bool current_record() const {
    return work->header.previous_operation == 'R' && !prime_key_changed() && file->description->access_mode == kDynamic;
  }
  // WRITE and REWRITE: the record's length to the RPL and the handler.
  int32_t send(uint8_t kind, uint32_t options_1, uint32_t options_2, uint8_t operation) const {
    RPL& rpl = work->keys[0].rpl;
    rpl.write_length = static_cast<uint32_t>(file->record_length);
    rpl.length_read = rpl.write_length;
    if (HandlerFileRecord* handler_record = record()) put_length(handler_record, file->record_length);
    return call(0, kind, options_1, options_2, operation, true);
  }
  int32_t written(char operation) const {
    duplicate_status(0);
    work->header.last_operation = operation;
    return 0;
  }
  // The WRITE settings by access: sequential (and EXTEND), or by key.
  int32_t write(uint32_t options_1) const {
    return send(kWriteKind, options_1, work->keys[0].rpl.options_2, EXFH_WRITE);
  }
  void remember_written() const {
    key_value(0, work->last_written_prime_key);
    work->written_since_open = 1;
  }
};

// Sequential output: the prime keys ascend (or stay equal where duplicates
// are allowed) from the second record written since OPEN on.
int32_t write_in_sequence(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.work->header.state_flags & FWA_NO_SPACE) return op.refuse(44, "*BOUNDARY*");
  if (op.too_long() != 0) return -1;
  std::vector<uint8_t> key(op.work->prime_key_length);
  op.key_value(0, key.data());
  if (op.work->written_since_open) {
    int order = std::memcmp(key.data(), op.work->last_written_prime_key, key.size());
    if (order < 0 || (order == 0 && !op.duplicates())) return op.refuse(16, "*NO ASEND*");
  }
  if (op.too_short() != 0) return -1;
  if (op.write(0x10810000) != 0) return -1;
  op.remember_written();
  return op.written('W');
}

}  // namespace
}  // namespace handlerdrivers

using handlerdrivers::Update;

int32_t QTR5VIDF_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return handlerdrivers::write_in_sequence(area, file);
}

int32_t QTR5VIDF_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return handlerdrivers::write_in_sequence(area, file);
}

int32_t QTR5VIDF_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.too_long() != 0 || op.too_short() != 0) return -1;
  FileWorkArea& header = op.work->header;
  if (op.duplicates() || op.reversed()) header.position_flags &= static_cast<uint16_t>(~recdrivers::kPositionEstablished);
  header.position_flags &= static_cast<uint16_t>(~0x4000);
  if (op.write(0x08810000) != 0) return -1;
  header.position_flags |= 0x4000;
  op.remember_written();
  return op.written('W');
}

int32_t QTR5VIDF_ywrotrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.too_long() != 0 || op.too_short() != 0) return -1;
  if (op.write(0x08810000) != 0) return -1;
  return op.written('W');
}

int32_t QTR5VIDF_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (op.too_long() != 0) return -1;
  if (op.prime_key_changed()) return op.refuse(15, "*KEY-CHG* ");
  if (op.too_short() != 0) return -1;
  if (op.send(handlerdrivers::kRewriteKind, 0x10410000, 0x80000000, EXFH_REWRITE) != 0) return -1;
  return op.written('U');
}

int32_t QTR5VIDF_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.read_checks_refused() != 0) return -1;
  if (op.too_long() != 0 || op.too_short() != 0) return -1;
  int32_t failed = op.current_record()
                       ? op.send(handlerdrivers::kRewriteKind, 0x10510000, 0x80000000, EXFH_REWRITE)
                       : op.send(handlerdrivers::kRewriteKind, 0x08510000, op.work->keys[0].rpl.options_2, EXFH_REWRITE);
  if (failed != 0) return -1;
  return op.written('U');
}

int32_t QTR5VIDF_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (op.call(0, handlerdrivers::kDeleteCurrent, 0x10400000, 0x80000000, EXFH_DELETE, true) != 0) return -1;
  op.work->header.last_operation = 'D';
  return 0;
}

int32_t QTR5VIDF_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Update op(area, file);
  if (op.read_checks_refused() != 0) return -1;
  int32_t failed = 0;
  if (op.current_record()) {
    failed = op.call(0, handlerdrivers::kDeleteCurrent, 0x10510000, 0x80000000, EXFH_DELETE, true);
  } else {
    op.key_value(0, op.work->key_buffer);
    failed = op.call(0, handlerdrivers::kDeleteByKey, 0x08510000, op.work->keys[0].rpl.options_2, EXFH_DELETE, true);
  }
  if (failed != 0) return -1;
  op.work->header.last_operation = 'D';
  return 0;
}
