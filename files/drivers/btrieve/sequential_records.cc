// READ, WRITE and REWRITE of the Btrieve sequential driver. Each makes one
// Btrieve call through slot 0 of the member's routine table, on the
// member's position block, with the program's record area as data buffer;
// the access method is asked only to map a non-zero status (request 36).
// READ takes the next record in Btrieve's physical order (Step Next) and
// goes on with the next member of a concatenation when one ends; WRITE
// inserts at the end of the first member; REWRITE updates the record last
// read.

#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/sequential_driver.h"

namespace btreedriver {
namespace {

using recdrivers::kMemberPositionValid;
using recdrivers::kMemberRecordPosition;

constexpr uint8_t kInput = 1, kInputOutput = 2;
constexpr uint8_t kReadKind = 0x10, kWriteKind = 0x20, kRewriteKind = 0x30;  // RPL.request_kind
constexpr uint32_t kLockRecord = 0x80000;  // RPL.options_2 of a READ WITH LOCK
constexpr int32_t kNoWaitLock = kBtrSingleNoWait;

// One Btrieve call of a record operation.
struct BtrieveRequest {
  int32_t operation;
  uint8_t kind;
  uint32_t options_1, options_2;
};

struct Operation {
  FileControlBlock* file;
  BtrieveSequentialArea* work;
  recdrivers::Frame frame;

  Operation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block)
      : file(block),
        work(btrieve_sequential_area(block)),
        frame(recdrivers::frame_through(area, 0, access_through_slot_39)) {
    recdrivers::begin_operation(file, &work->header);
  }
  BtrieveMember& member() const { return work->members[work->current_member]; }
  int32_t refuse(int16_t code, const char* text) const { return recdrivers::refuse_operation(frame, file, code, text); }
  int32_t fail_with(int32_t feedback) const {
    return recdrivers::fail_sequential_record(frame, file, work->header, feedback, false);
  }

  // The call on the current member with `length` as the data length (the
  // length Btrieve delivered on return): 0, or the access method's mapped
  // code of a non-zero status.
  int32_t call(const BtrieveRequest& request, uint16_t* length) const {
    BtrieveMember& unit = member();
    RPL& rpl = unit.rpl;
    rpl.request_kind = request.kind;
    rpl.options_1 = rpl.current_options_1 = request.options_1;
    rpl.options_2 = rpl.current_options_2 = request.options_2;
    rpl.record_area = file->record_area;
    uint8_t work_key[256];
    const BtrieveRoutineTable* table = rpl.btrieve_routines;
    BtrieveCallEntry entry = table != nullptr ? table->slot[0] : nullptr;
    int32_t status = entry != nullptr ? entry(request.operation, unit.acb_extension.position_block, file->record_area,
                                              length, work_key, 0)
                                      : kBtrFileNotOpen;
    rpl.result = status;
    if (status == 0) return 0;
    return frame.layer.rpl_result(&rpl);
  }

  // WRITE and REWRITE: the record from the file's record area and length.
  int32_t send(const BtrieveRequest& request, char letter) const {
    member().rpl.write_length = static_cast<uint32_t>(file->record_length);
    auto length = static_cast<uint16_t>(file->record_length);
    if (int32_t feedback = call(request, &length)) return fail_with(feedback);
    work->header.last_operation = letter;
    return 0;
  }
};

// RPL option word 2 of a READ: the lock phrase, or in I-O under lock mode
// 1 a lock of every record read; INPUT locks nothing.
uint32_t read_lock_word(const FileControlBlock* file) {
  if (file->open_mode == kInput) return 0;
  uint32_t word = recdrivers::read_lock_word(file);
  if (word == 0 && file->open_mode == kInputOutput && file->description->lock_mode == 1) word = kLockRecord;
  return word;
}

}  // namespace
}  // namespace btreedriver

using btreedriver::Operation;

int32_t QTR5VSQB_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  Operation op(area, file);
  FileWorkArea& header = op.work->header;
  if (header.state_flags & FWA_AT_END) return op.refuse(34, "AT-END    ");
  if (!(header.position_flags & kMemberPositionValid)) return op.refuse(35, "POS-ERROR ");
  header.position_flags &= static_cast<uint16_t>(~kMemberPositionValid);
  uint32_t lock = read_lock_word(file);
  BtrieveRequest read{kBtrStepNext + (lock == kLockRecord ? kNoWaitLock : 0), kReadKind,
                      file->open_mode == kInput ? 0x50955000u : 0x50555000u, lock};
  uint16_t length = 0;
  for (;;) {
    length = static_cast<uint16_t>(file->description->maximum_record);
    int32_t feedback = op.call(read, &length);
    if (feedback == 0) break;
    // The end of one member of a concatenation goes on with the next.
    bool next = feedback == 0x7F01 && op.work->current_member + 1 < op.work->member_count;
    if (!next) return op.fail_with(feedback);
    ++op.work->current_member;
  }
  if (file->description->record_flags & recdrivers::kLengthWanted) file->record_length = length;
  header.position_flags |= kMemberPositionValid | kMemberRecordPosition;
  header.last_operation = 'R';
  return 0;
}

int32_t QTR5VSQB_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  Operation op(area, file);
  if (op.work->header.state_flags & FWA_NO_SPACE) return op.refuse(54, "NOSPACE   ");
  if (recdrivers::record_length_refused(op.frame, file, 53) != 0) return -1;
  return op.send({kBtrInsert, kWriteKind, 0x50815000, 0}, 'W');
}

int32_t QTR5VSQB_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace btreedriver;
  Operation op(area, file);
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (recdrivers::record_length_refused(op.frame, file, 53) != 0) return -1;
  return op.send({kBtrUpdate, kRewriteKind, 0x50415000, 0x80000000}, 'U');
}
