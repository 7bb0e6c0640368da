// READ, WRITE and REWRITE of a sequential file through the access-method
// layer, the READ of an OPTIONAL file that was absent at OPEN, and what the
// operation entries share. A READ that meets the end of one file of a
// concatenation goes on with the next file.

#include "files/drivers/sequential/sequential_work_area.h"

namespace recdrivers {
namespace {

// The two READ words and the WRITE word equal the second words that sequential_option_words gives
// for INPUT, I-O and OUTPUT; change them together.
constexpr uint32_t kReadInput = 0x50955000;
constexpr uint32_t kReadInputOutput = 0x50555000;
constexpr uint32_t kWriteWord = 0x50815000;
constexpr uint32_t kRewriteWord = 0x50415000;
constexpr uint32_t kRewriteLock = 0x80000000;

// Sends one request on the current unit's RPL and returns the routine's answer, 0 for success. The
// options are set anew each time because READ and REWRITE share the RPL. Any kind other than READ
// and WRITE goes to the rewrite routine.
int32_t send(const SequentialOperation& op, uint8_t kind, uint32_t options_1, uint32_t options_2) {
  RPL& rpl = op.unit().rpl;
  rpl.options_1 = options_1;
  rpl.options_2 = options_2;
  rpl.request_kind = kind;
  const AccessRoutineTable* routines = rpl.routines;
  switch (kind) {
    case RPL_REQUEST_READ: return routines->read(op.frame.rcb, &rpl);
    case RPL_REQUEST_WRITE:
      rpl.write_length = static_cast<uint32_t>(op.file->record_length);
      return routines->write(op.frame.pcb, &rpl);
    default:
      rpl.write_length = static_cast<uint32_t>(op.file->record_length);
      return routines->rewrite(op.frame.rcb, &rpl);
  }
}

// FILE STATUS 04 straight into the program's item, without a report.
void store_status_04(const SequentialOperation& op) {
  // A program without a status item has none to fill. The digits are stored in the program's own
  // code set: F0 F4 for EBCDIC.
  char* status = op.file->file_status;
  if (status == nullptr) return;
  bool ebcdic = ebcdic_program(op.area->code_set);
  status[0] = ebcdic ? static_cast<char>(0xF0) : '0';
  status[1] = ebcdic ? static_cast<char>(0xF4) : '4';
}

}  // namespace

// The work area must already exist, since it is used without a check.
SequentialOperation::SequentialOperation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block)
    : area(program), file(block), work(sequential_area(block)), frame(frame_for(program, 0)) {
  begin_operation(file, &work->header);
}

int32_t SequentialOperation::refuse(int16_t code, const char* text) const {
  return refuse_operation(frame, file, code, text);
}

int32_t SequentialOperation::report_feedback() const {
  map_operation_feedback(frame.layer, file, &unit().rpl, &work->header, NativeOrganization::kSequential, false);
  return report_operation(frame, file);
}

// 0 lets the caller write; any other answer has already been reported. Once the file is marked as
// out of space, further writes get 54 before their length is looked at.
int32_t SequentialOperation::length_refused() const {
  if (work->header.state_flags & FWA_NO_SPACE) return refuse(54, "NOSPACE   ");
  return record_length_refused(frame, file);
}

// Only for a READ that succeeded: it restores the position cleared at the start, so after a failed
// READ the next one is refused with 35 or 34.
void SequentialOperation::after_read(uint32_t length) const {
  if (description()->record_flags & kLengthWanted) file->record_length = static_cast<int32_t>(length);
  set_position();
  work->header.last_operation = 'R';
}

}  // namespace recdrivers

using namespace recdrivers;

namespace {
constexpr int32_t kFeedbackStatus04 = 0x7F23;  // the record read was cut to the area
}  // namespace

int32_t QTR5VSEQ_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  SequentialOperation op(area, file);
  // Tested before the position, because a READ that met the end also left the position cleared and
  // would otherwise be answered 35.
  if (op.at_end()) return op.refuse(34, "AT-END    ");
  if (!op.positioned()) return op.refuse(35, "POS-ERROR ");
  op.clear_position();
  uint32_t word = file->open_mode == 1 ? kReadInput : kReadInputOutput;
  for (;;) {
    if (send(op, RPL_REQUEST_READ, word, read_lock_word(file)) == 0) break;
    // With three files, the end of file 0 or 1 moves on (1 + 1 < 3), while the end of file 2 is
    // reported. Empty files are passed over by the loop; any other failure is reported at once.
    bool next_file = op.work->current_file + 1 < op.work->unit_count;
    if (next_file && op.frame.layer.rpl_result(&op.unit().rpl) == AMC_END_OF_FILE) {
      ++op.work->current_file;
      continue;
    }
    return op.report_feedback();
  }
  op.after_read(op.unit().rpl.length_read);
  // Such a READ counts as successful, so only the status item tells the program that its record
  // was cut.
  if ((op.description()->record_flags & kStatus04Wanted) &&
      op.frame.layer.rpl_result(&op.unit().rpl) == kFeedbackStatus04) {
    store_status_04(op);
  }
  return 0;
}

int32_t QTR5VSEQ_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  SequentialOperation op(area, file);
  if (op.length_refused() != 0) return -1;
  if (send(op, RPL_REQUEST_WRITE, kWriteWord, 0) != 0) return op.report_feedback();
  op.work->header.last_operation = 'W';
  return 0;
}

// Needs a READ as the operation just before. A successful REWRITE leaves 'U' behind, so a second
// one without a new READ is refused with 31.
int32_t QTR5VSEQ_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  SequentialOperation op(area, file);
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (op.length_refused() != 0) return -1;
  if (send(op, 0x30, kRewriteWord, kRewriteLock) != 0) return op.report_feedback();
  op.work->header.last_operation = 'U';
  return 0;
}

// Builds no SequentialOperation, because read_absent_sequential begins the operation itself.
int32_t QTR5VSEQ_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return read_absent_sequential(frame_for(area, 0), file);
}
