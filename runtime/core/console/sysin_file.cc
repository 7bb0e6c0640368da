// SYSIN assigned to a file (QTR1SSIN): ACCEPT FROM SYSIN reads its records
// one by one; in per-thread mode each run unit reads its own copy of the
// file from its own position.

#include <cstring>

#include "runtime/core/console/stream_file_internal.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

enum : int32_t { kCloseProcess = 4, kCloseRunUnit = 12, kRead = 16 };
// The end of a file is reported once as kEnd and from then on as kEndBefore.
enum : int32_t { kRecord = 0, kEnd = 1, kPart = 2, kDummyEnd = 3, kEndBefore = -1 };
constexpr uint32_t kReadFailure = 16;

void** block_slot(PCB* pcb, RCB* rcb) {
  return (pcb->run_flags & PCB_RUN_SSIN_FILE_THREAD) ? &rcb->sysin_file : &pcb->sysin_file;
}

int32_t read_record(PCB* pcb, RCB* rcb, CONSOLE_REQUEST* request) {
  void** slot = block_slot(pcb, rcb);
  STREAM_FILE* file = open_stream_file(pcb, rcb, StandardStreamKind::kSysin, slot);
  if (slot == &rcb->sysin_file) rcb->services_used |= RCB_USED_SYSIN;
  else pcb->services_used |= PCB_USED_SYSIN;
  // Set before the end check, so the caller learns the code set even when no record follows.
  request->code_set = file->code_set;
  if (file->end_reached) return kEndBefore;
  RPL& rpl = file->rpl;
  rpl.request_kind = RPL_REQUEST_READ;
  int32_t result = kRecord;
  if (rpl.routines == nullptr || rpl.routines->read(rcb, &rpl) != 0) {
    rpl.sub_code = AM_QUERY_RESULT;
    access_request(pcb, rcb, AM_QUERY_RPL, &rpl);
    if (rpl.answer == AMC_END_OF_FILE) {
      // A dummy file leaves end_reached at 0, so the next read asks the layer again instead of
      // giving kEndBefore.
      if (file->acb.assign_keywords & ACB_KEYWORD_DUMMY) return kDummyEnd;
      file->end_reached = 1;
      return kEnd;
    }
    // AMC_CONTINUES is no failure: the data read so far is handed over as kPart, and the caller
    // has to read again for the rest.
    if (rpl.answer != AMC_CONTINUES) {
      stream_failure(pcb, rcb, file, StandardStreamKind::kSysin, StreamStep::kRead, kReadFailure);
    }
    result = kPart;
  }
  // Reached only for kRecord and kPart; the end results leave data and size as the caller had
  // them.
  request->data = rpl.record_read;
  request->size = static_cast<int32_t>(rpl.length_read);
  return result;
}

}  // namespace
}  // namespace runcore

int32_t QTR1SSIN(void* block, int32_t code, CONSOLE_REQUEST* request) {
  using namespace runcore;
  auto [pcb, rcb] = stream_caller(block);
  switch (code) {
    case kRead:
      // Reading needs a run unit, as the per-thread slot and the layer's read routine both take
      // it; closing can do without one.
      if (rcb == nullptr) abnormal_end(pcb, 0, 9999);
      return read_record(pcb, rcb, request);
    case kCloseRunUnit:
      if (rcb != nullptr) close_stream_file(pcb, rcb, StandardStreamKind::kSysin, &rcb->sysin_file);
      return 0;
    case kCloseProcess:
      close_stream_file(pcb, rcb, StandardStreamKind::kSysin, &pcb->sysin_file);
      // Reached only after a successful close, since a failed one ends the run. Blocks held by run
      // units are not closed here.
      pcb->services_used &= static_cast<uint16_t>(~PCB_USED_SYSIN);
      return 0;
    default:
      abnormal_end(pcb, 0, 9999);
  }
}
