// READ, WRITE and REWRITE of the ISAM sequential driver. READ takes the
// next record of the current member and goes on with the next member when
// one ends; each call goes to the library on the current member's own
// file. A failure goes through the sequential result table.

#include <cstring>

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/sequential_driver.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace isamdrivers {
namespace {

constexpr uint8_t kInput = 1;
constexpr uint8_t kReadKind = 0x10, kWriteKind = 0x20, kRewriteKind = 0x30;  // RPL.request_kind

struct Operation {
  FileControlBlock* file;
  IsamSequentialArea* work;
  Frame frame;

  Operation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block)
      : file(block), work(isam_sequential_area(block)), frame(isam_frame(area, 0)) {
    recdrivers::begin_operation(file, &work->header);
  }
  IsamMember& member() const { return work->members[work->current_member]; }
  uint16_t& state() const { return work->header.position_flags; }
  int32_t refuse(int16_t code, const char* text) const { return recdrivers::refuse_operation(frame, file, code, text); }

  // The result table of a failed library call; -1.
  int32_t fail_with(int32_t feedback) const {
    return recdrivers::fail_sequential_record(frame, file, work->header, feedback, true);
  }

  // WRITE and REWRITE: the record from the file's record area and length.
  int32_t send(LibraryRoutine routine, uint8_t kind, int32_t session_kind, uint32_t options_1, uint32_t options_2,
               char letter) const {
    LibraryCall call{routine, kind, session_kind, options_1, options_2};
    int32_t feedback = 0;
    if (call_routine(frame, file, member().acb, member().rpl, call, nullptr, &feedback) != 0) return fail_with(feedback);
    work->header.last_operation = letter;
    return 0;
  }
};

}  // namespace
}  // namespace isamdrivers

using isamdrivers::Operation;

int32_t QTR5VSQE_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  Operation op(area, file);
  FileWorkArea& header = op.work->header;
  if (header.state_flags & FWA_AT_END) return op.refuse(34, "AT-END    ");
  if (!(header.position_flags & kSequentialPositionValid)) return op.refuse(35, "POS-ERROR ");
  op.state() &= static_cast<uint16_t>(~kSequentialPositionValid);
  LibraryCall read{LibraryRoutine::kRead,       kReadKind,
                   kSessionReadNext,            file->open_mode == kInput ? 0x50955000u : 0x50555000u,
                   recdrivers::read_lock_word(file), kIsamNext};
  for (;;) {
    int32_t feedback = 0;
    if (call_routine(op.frame, file, op.member().acb, op.member().rpl, read, nullptr, &feedback) == 0) break;
    // The end of one member of a concatenation goes on with the next.
    bool next = feedback == 0x7F01 && op.work->current_member + 1 < op.work->member_count;
    if (!next) return op.fail_with(feedback);
    ++op.work->current_member;
  }
  const IsamAcbExtension* ext = op.member().acb.isam;
  if ((file->description->record_flags & recdrivers::kLengthWanted) && ext != nullptr &&
      ext->record_length_variable != nullptr) {
    file->record_length = *ext->record_length_variable;
  }
  op.state() |= kSequentialPositionValid | kSequentialRecordPosition;
  header.last_operation = 'R';
  return 0;
}

int32_t QTR5VSQE_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  Operation op(area, file);
  if (op.work->header.state_flags & FWA_NO_SPACE) return op.refuse(54, "NOSPACE   ");
  if (isam_length_refused(op.frame, file) != 0) return -1;
  return op.send(LibraryRoutine::kWrite, kWriteKind, kSessionWrite, 0x50815000, 0, 'W');
}

int32_t QTR5VSQE_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace isamdrivers;
  Operation op(area, file);
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (isam_length_refused(op.frame, file) != 0) return -1;
  return op.send(LibraryRoutine::kRewriteCurrent, kRewriteKind, kSessionRewriteCurrent, 0x50415000, 0x80000000, 'U');
}
