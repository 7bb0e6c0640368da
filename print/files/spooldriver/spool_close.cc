// The end of presentation files: CLOSE (request 2), the close of the listed
// files that are open (request 5), the release of a closed file's work
// area, and the close the runtime core performs for files left open at
// STOP RUN and at the end of the runtime (QTR5XSPS_yfclose).

#include <cstring>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

// Closes listed files in two passes: the first clears each status, decides whether the file is to
// be closed and calls the dispatcher's "CLOS" entry, the second reports the files whose result is
// pending. A successful close releases the work area at once, while a failed one leaves it
// attached and busy so that the report can still use it. The close at the end of a run starts from
// the work area instead of a control block, and goes on to free it even when the dispatcher fails.
constexpr int32_t kCloseStatement = 2;
constexpr int32_t kUnhandledCloseFailure = 555;
constexpr uint16_t kCloseAtEndMessage = 302;
constexpr int32_t kReportClosedAtEnd = 0x202;
constexpr uint8_t kWithLock = 0x08;

// A block of a file: a run-unit file's through its run unit (left to the
// run unit's heap when none is at hand), any other through the process.
void free_block(RCB* rcb, PCB* pcb, bool run_unit, void* block) {
  if (block == nullptr || (run_unit && rcb == nullptr)) return;
  if (run_unit) {
    pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
  } else {
    pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
  }
}

void report_closed_at_end(PCB* pcb, SpoolFileArea* work) {
  work->header.end_message = kCloseAtEndMessage;
  work->header.end_letters[0] = 'U';
  work->header.end_letters[1] = 'C';
  pcb->vector.QTR5IOER(reinterpret_cast<PROGRAM_CONTROL_AREA*>(pcb), kReportClosedAtEnd, &work->header);
}

PresentationDispatcherEntry close_entry(const PCB* pcb) {
  LDWA* ldwa = process_area(pcb);
  // Both callers turn a null entry into PSCA_FAILED_WITH_ERROR_CODE, so a process without its area
  // fails the close instead of calling through null.
  return ldwa != nullptr ? ldwa->view.qfdlclse : nullptr;
}

// Releases a closed file's work area and marks the control block closed.
void release_file(RCB* rcb, PCB* pcb, FileControlBlock* file) {
  SpoolFileArea* work = spool_area_of(file);
  // The answer is not needed: the control block lets go of the area even if that stays in its
  // list.
  if (work != nullptr) free_work_area(rcb, pcb, work);
  file->state_flags &= static_cast<uint8_t>(~FCB_OPEN);
  if (file->phrase_flags & kWithLock) file->state_flags |= FCB_CLOSED_WITH_LOCK;
  file->work_area = nullptr;
}

// Step 2 of a file: whether it is to be closed now.
bool to_be_closed(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int32_t request) {
  SpoolFileArea* work = spool_area_of(file);
  // An open flag without a work area does not count as open, so close_file can use the area
  // unchecked.
  bool open = (file->state_flags & FCB_OPEN) && work != nullptr;
  if (request != kCloseStatement) return open && !(work->header.state_flags & FWA_BUSY);
  // A failed close leaves the busy flag set, so a second CLOSE of a file that kept its area ends
  // here with 51.
  if (work != nullptr && (work->header.state_flags & FWA_BUSY)) {
    printfiles::set_status(file, 51, "BLKED-FILE");
    return false;
  }
  if (open) return true;
  if (work == nullptr && (area->pcb->file_flags & 0x40)) return false;  // @ZEV_FILE_DUP_CLOSE is YES
  printfiles::set_status(file, 30, "NOT-OPENED");
  return false;
}

void close_file(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int32_t request) {
  SpoolFileArea* work = spool_area_of(file);
  // Stays set if the close fails; nothing below clears it.
  work->header.state_flags |= FWA_BUSY;
  PresentationDispatcherEntry entry = close_entry(area->pcb);
  int32_t result = entry != nullptr ? call_dispatcher(work, "CLOS", entry) : PSCA_FAILED_WITH_ERROR_CODE;
  if (request == kCloseStatement && debugger_takes_over(area, work, result)) {
    // The event takes the work area, so it goes out before the release. The failure is then
    // dropped and the file counts as closed.
    send_debug_event(area, work, 1, 0);
    return release_file(area->rcb, area->pcb, file);
  }
  if (result == 0) {
    // The detail code lies in the work area and must be copied before that is freed.
    if (request == kCloseStatement) copy_detail_code(area, file, work->status.detail_code);
    return release_file(area->rcb, area->pcb, file);
  }
  // The file stays with its work area, blocked.
  if (request == kCloseStatement) {
    apply_failure(area, work, file, result, work->extra_text);
  } else {
    // No status is mapped for this request; the pending bit alone brings the file to report_close.
    file->error_byte |= FCB_RESULT_PENDING;
  }
}

void report_close(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int32_t request) {
  PCB* pcb = area->pcb;
  SpoolFileArea* work = spool_area_of(file);
  if (request != kCloseStatement) {
    if (work != nullptr) report_closed_at_end(pcb, work);
  } else if (printfiles::report_status(area, file) == 0) {
    pcb->vector.QTR1ABND(pcb, 1, kUnhandledCloseFailure);
  }
  // The extra detail may point into the work area's extra_text, so it is cleared after the report
  // and before the area can go.
  clear_extra_detail(file);
  if (work != nullptr && (work->extension.font_flags & PSCA_RELEASE_ON_CLOSE_FAILURE)) {
    release_file(area->rcb, pcb, file);
  }
}

}  // namespace

bool free_work_area(RCB* rcb, PCB* pcb, SpoolFileArea* work) {
  bool run_unit = run_unit_file(work);
  free_block(rcb, pcb, run_unit, work->encoded_buffer);
  free_block(rcb, pcb, run_unit, work->item_104.data);
  free_block(rcb, pcb, run_unit, work->item_108.data);
  // free_block works on its own copy of the pointer. Emptying the fields keeps an area that
  // outlives a failed lock from holding freed blocks.
  work->encoded_buffer = nullptr;
  work->item_104.data = nullptr;
  work->item_108.data = nullptr;
  work->header.last_operation = 'C';
  // Set before the lock is tried, so that QTR5XSPS_yfclose passes over an area left in the list.
  work->header.state_flags |= FWA_BUSY;
  if (!run_unit) {
    printfiles::LockResult taken = printfiles::take_lock(pcb, LOCK_OPEN_FILE_LIST);
    if (taken.result != 0) return false;
    fwa_unlink(&work->header);
    printfiles::release_lock(pcb, LOCK_OPEN_FILE_LIST);
  } else {
    fwa_unlink(&work->header);
  }
  free_block(rcb, pcb, run_unit, work);
  return true;
}

int32_t close_files(PROGRAM_CONTROL_AREA* area, int32_t request, FILE_CONTROL_BLOCK_LIST* list) {
  if (list == nullptr) return 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    printfiles::clear_status(file);
    if (SpoolFileArea* work = spool_area_of(file)) {
      work->saved_letter = work->header.last_operation;
      work->header.last_operation = 0;
    }
    reset_detail_code_item(area, file);
    bool closing = to_be_closed(area, file, request);
    // Set even when the close is refused or fails: a later WRITE or READ then reaches QTR5XSPS,
    // which refuses it.
    file->slots[0] = driver_slot();
    file->slots[1] = driver_slot();
    if (closing) close_file(area, file, request);
  }
  // Reports wait until each file has had its turn: if the first of three fails, the other two are
  // still tried before it is reported.
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (file->error_byte & FCB_RESULT_PENDING) report_close(area, file, request);
  }
  return 0;
}

}  // namespace spooldriver

int32_t QTR5XSPS_yfclose(void* owner, FileWorkArea* header, int32_t code) {
  using namespace spooldriver;
  auto* work = reinterpret_cast<SpoolFileArea*>(header);
  if (work->header.state_flags & FWA_BUSY) return 0;
  bool process_end = code == FWA_CLOSE_PROCESS;
  // The owner is the PCB at process end and an RCB otherwise. Without an RCB, free_block leaves a
  // run-unit file's blocks alone, though the area is still unlinked.
  RCB* rcb = process_end ? nullptr : static_cast<RCB*>(owner);
  PCB* pcb = process_end ? static_cast<PCB*>(owner) : rcb->pcb;
  work->saved_letter = work->header.last_operation;
  work->header.last_operation = 0;
  if (!(pcb->state_flags & PCB_STATE_DETACHING)) {
    work->psca.run_flags |= PSCA_RUN_CLOSE_AT_END;
    PresentationDispatcherEntry entry = close_entry(pcb);
    int32_t result = entry != nullptr ? call_dispatcher(work, "CLOS", entry) : PSCA_FAILED_WITH_ERROR_CODE;
    if (result != 0) report_closed_at_end(pcb, work);
  }
  free_work_area(rcb, pcb, work);
  return 0;
}
