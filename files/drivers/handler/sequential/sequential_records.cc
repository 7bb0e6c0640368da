// READ, WRITE and REWRITE of a sequential file over the external handler.
// The entries call the handler themselves, through the HandlerCallBlock of
// the member's ACB, with the record area and length in the handler's
// record; a failing status goes through request 36 to a feedback code and
// the sequential result table.

#include <cstring>

#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/sequential/sequential_handler.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace handlerdrivers {
namespace {

constexpr uint8_t kInputOutput = 2;

struct Operation {
  FileControlBlock* file;
  SequentialHandlerArea* work;
  Frame frame;

  Operation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block)
      : file(block), work(sequential_handler_area(block)), frame(handler_frame(area, 0)) {
    recdrivers::begin_operation(file, &work->header);
  }
  HandlerMember& member() const { return work->members[work->current_member]; }
  int32_t refuse(int16_t code, const char* text) const { return recdrivers::refuse_operation(frame, file, code, text); }
  int32_t length_refused() const { return write_length_refused(frame, file); }
};

uint8_t read_operation(const FileControlBlock* file, const RPL& rpl) {
  uint8_t phrase = file->phrase_flags & (kWithLockPhrase | kLockPhrase);
  if (phrase == (kWithLockPhrase | kLockPhrase)) {
    return (rpl.acb->options_2 & ACB_OPT2_LOCK_MODE_1) ? EXFH_READ_NEXT_LOCK : EXFH_READ_NEXT;
  }
  return phrase == kLockPhrase ? 0x8D : EXFH_READ_NEXT;
}

// WRITE and REWRITE: the record's length goes to the RPL and to bytes 48
// and 49 of the handler's record.
int32_t send_record(Operation& op, uint32_t options, uint32_t lock, uint8_t kind, uint8_t operation) {
  RPL& rpl = op.member().rpl;
  rpl.options_1 = options;
  rpl.options_2 = lock;
  rpl.write_length = static_cast<uint32_t>(op.file->record_length);
  rpl.length_read = rpl.write_length;
  if (HandlerCallBlock* call = rpl.acb->handler_call; call != nullptr && call->record != nullptr) {
    put_length(call->record, op.file->record_length);
  }
  return call_handler(op.frame, rpl, kind, operation);
}

}  // namespace
}  // namespace handlerdrivers

using handlerdrivers::Operation;

int32_t QTR5VSQF_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  FileWorkArea& header = op.work->header;
  if (header.state_flags & FWA_AT_END) return op.refuse(34, "AT-END    ");
  if (!(header.position_flags & recdrivers::kPositionEstablished)) return op.refuse(35, "POS-ERROR ");
  header.position_flags &= static_cast<uint16_t>(~recdrivers::kPositionEstablished);
  int32_t feedback = 0;
  // Request 36 puts a failing status into the program's FILE STATUS; the
  // end of a member that is not the last is no end of the file, and the
  // item is given back its value.
  char status[2] = {file->file_status != nullptr ? file->file_status[0] : ' ',
                    file->file_status != nullptr ? file->file_status[1] : ' '};
  uint8_t report_flags = file->report_flags;
  for (;;) {
    RPL& rpl = op.member().rpl;
    rpl.options_1 = file->open_mode == handlerdrivers::kInputOutput ? 0x50555000 : 0x50955000;
    rpl.options_2 = handlerdrivers::read_lock_word(file);
    feedback = handlerdrivers::call_handler(op.frame, rpl, RPL_REQUEST_READ, handlerdrivers::read_operation(file, rpl));
    // The end of one member of a concatenation goes on with the next.
    bool next = feedback == handlerdrivers::kEndOfFile && op.work->current_member + 1 < op.work->member_count;
    if (!next) break;
    ++op.work->current_member;
    if (file->file_status != nullptr) std::memcpy(file->file_status, status, 2);
    file->report_flags = report_flags;
  }
  if (feedback != 0) return handlerdrivers::map_sequential_operation(op.frame, file, &op.member().rpl, feedback);
  RPL& rpl = op.member().rpl;
  if ((file->description->record_flags & recdrivers::kLengthWanted) &&
      handlerdrivers::take_read_length(op.frame, file, rpl, true) != 0) {
    return -1;
  }
  header.position_flags |= recdrivers::kPositionEstablished | 0x4000;
  header.last_operation = 'R';
  return 0;
}

int32_t QTR5VSQF_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  if (op.work->header.state_flags & FWA_NO_SPACE) return op.refuse(44, "*BOUNDARY*");
  if (op.length_refused() != 0) return -1;
  op.work->current_member = 0;
  int32_t feedback = handlerdrivers::send_record(op, 0x50815000, 0, RPL_REQUEST_WRITE, EXFH_WRITE);
  if (feedback != 0) return handlerdrivers::map_sequential_operation(op.frame, file, &op.member().rpl, feedback);
  op.work->header.last_operation = 'W';
  return 0;
}

int32_t QTR5VSQF_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (op.length_refused() != 0) return -1;
  int32_t feedback = handlerdrivers::send_record(op, 0x50415000, 0x80000000, 0x30, EXFH_REWRITE);
  if (feedback != 0) return handlerdrivers::map_sequential_operation(op.frame, file, &op.member().rpl, feedback);
  op.work->header.last_operation = 'U';
  return 0;
}
