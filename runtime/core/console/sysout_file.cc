// SYSOUT assigned to a file (QTR1SSOT): DISPLAY fills the buffer this
// service hands out, and each filled buffer is written as part of a line or
// as the end of one.

#include <cstring>

#include "runtime/core/console/stream_file_internal.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

enum : int32_t { kOpen = 0, kClose = 4, kWrite = 8 };
constexpr uint32_t kWriteFailure = 16;

void hand_out_buffer(STREAM_FILE* file, CONSOLE_REQUEST* request) {
  file->buffer = file->record_area;
  file->buffer_size = kStreamRecordArea;
  request->code_set = file->code_set;
  request->size = static_cast<int32_t>(file->buffer_size);
  request->data = file->buffer;
}

void write_buffer(PCB* pcb, RCB* rcb, STREAM_FILE* file, CONSOLE_REQUEST* request) {
  bool last = (request->operand & CONSOLE_LAST_OPERAND) != 0;
  bool ends_line = last && (request->flags & CONSOLE_NO_LINE_END) == 0;
  RPL& rpl = file->rpl;
  rpl.request_kind = RPL_REQUEST_WRITE;
  rpl.advancing = ends_line ? RPL_WRITE_LINE_END : RPL_WRITE_PART_OF_LINE;
  rpl.advancing_count = ends_line ? 1 : 0;
  rpl.record_area = file->buffer;
  rpl.write_length = std::min<uint32_t>(request->length & ~CONSOLE_DATA_UTF16, file->buffer_size);
  request->operand &= static_cast<uint8_t>(~CONSOLE_FIRST_OPERAND);
  if (rpl.routines == nullptr || rpl.routines->write(pcb, &rpl) != 0) {
    stream_failure(pcb, rcb, file, StandardStreamKind::kSysout, StreamStep::kWrite, kWriteFailure);
  }
  if (!last) hand_out_buffer(file, request);
}

}  // namespace
}  // namespace runcore

int32_t QTR1SSOT(void* block, int32_t code, CONSOLE_REQUEST* request) {
  using namespace runcore;
  auto [pcb, rcb] = stream_caller(block);
  // Opening and writing are a run unit's; only the close comes from the
  // process end.
  if (rcb == nullptr && code != kClose) abnormal_end(pcb, 0, 9999);
  switch (code) {
    case kOpen: {
      STREAM_FILE* file = open_stream_file(pcb, rcb, StandardStreamKind::kSysout, &pcb->sysout_file);
      pcb->services_used |= PCB_USED_SYSOUT;
      hand_out_buffer(file, request);
      return 0;
    }
    case kWrite: {
      auto* file = static_cast<STREAM_FILE*>(pcb->sysout_file);
      if (file == nullptr || !file->open) abnormal_end(pcb, 0, 9999);
      write_buffer(pcb, rcb, file, request);
      return 0;
    }
    case kClose:
      // The file is the process's: the end of one run unit leaves it open for
      // the others, and the end of the process closes it.
      if (rcb != nullptr) return 0;
      close_stream_file(pcb, nullptr, StandardStreamKind::kSysout, &pcb->sysout_file);
      pcb->services_used &= static_cast<uint16_t>(~PCB_USED_SYSOUT);
      return 0;
    default:
      abnormal_end(pcb, 0, 9999);
  }
}
