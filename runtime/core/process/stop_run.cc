// STOP RUN (QTR1TJOB): ends a run unit, asking every service it used to end
// its part, in a fixed order, and leaves to the caller of the run unit's
// first program with the return code.

#include <cstring>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

// Ends a run unit by calling the end entry of each service whose pointer or used bit in the RCB is
// set, then releases its libraries, its sort statements and its heap. The return code and the
// first frame are copied out before the RCB goes back to the pool. Control then either returns to
// the caller of QTR1TJOB or leaves through QTR0EXIT. In single-thread mode the process-wide error
// procedure and the process end are handled here too.
constexpr int32_t kReturnToCaller = 16;
constexpr int32_t kReturnAfterAbnormalEnd = 40;

void end_exit_procedure(PCB* pcb) {
  if ((pcb->process_flags & PCB_PROC_EXIT_PROCEDURE) == 0) return;
  // The pointer is copied and the flag cleared before the call, so a STOP RUN issued inside the
  // exit procedure finds the flag off and does not start it again.
  void* exit_procedure = pcb->exit_procedure;
  pcb->process_flags &= static_cast<uint8_t>(~PCB_PROC_EXIT_PROCEDURE);
  restore_exception_filter(pcb);
  pcb->exception_filter = pcb->exit_procedure = pcb->previous_exception_filter = nullptr;
  if (exit_procedure != nullptr) reinterpret_cast<void (*)()>(exit_procedure)();
}

void forget_error_procedure(PCB* pcb) {
  if ((pcb->process_flags & PCB_PROC_ERROR_PROCEDURE) == 0) return;
  pcb->error_procedure = pcb->error_procedure_arguments = nullptr;
  if (pcb->error_procedure_storage != nullptr) {
    pcb->vector.QTR1MEMO(pcb, MEM_FREE, &pcb->error_procedure_storage, 0);
    pcb->error_procedure_storage = nullptr;
  }
  pcb->process_flags &= static_cast<uint8_t>(~PCB_PROC_ERROR_PROCEDURE);
}

void end_database_thread(PCB* pcb) {
  if (pcb->process_flags & PCB_PROC_DATABASE_THREADS) call_database_client(pcb, pcb->database_client_end, 0);
}

// The communication client is told of every run unit's end.
void end_communication_client() {
  // Without the library or its entry the step is skipped and the run unit ends as usual.
  if (void* adapt = find_library_entry("ipcclient", "COBCI_ADPT")) {
    reinterpret_cast<int32_t (*)(int32_t, int32_t)>(adapt)(1, 0);
  }
}

void release_loaded_libraries(PCB* pcb, RCB* rcb) {
  auto* loaded = static_cast<HOST_LIBRARY_BLOCK*>(rcb->loaded_libraries);
  if (loaded == nullptr) return;
  for (auto handle : loaded->handles) {
    if (handle != nullptr) platform::os::free_library(handle);
  }
  // The name storage goes first because the pointer to it lives in the block freed next.
  if (loaded->name_storage != nullptr) pcb->vector.QTR1TMEM(rcb, MEM_FREE, &loaded->name_storage, 0);
  void* block = loaded;
  pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
  rcb->loaded_libraries = nullptr;
}

}  // namespace
}  // namespace runcore

int32_t QTR1TJOB(RCB* rcb, int32_t code, const uint32_t* pair) {
  using namespace runcore;
  PCB* pcb = rcb->pcb;
  PCB_VECTOR& v = pcb->vector;
  end_exit_procedure(pcb);
  // The error procedure is kept on the PCB and serves the whole process, so it is dropped only
  // when this run unit is the only one.
  if (pcb->single_thread == 1) {
    pcb->process_flags |= PCB_PROC_STOP_RUN_SINGLE;
    forget_error_procedure(pcb);
  }
  if (rcb->network_database_bridge != nullptr) call_slot(v.QTR9BFIN, as_word(rcb), 4);
  if (rcb->global_work_areas != nullptr) {
    v.QTR1GGWA(rcb, 4, nullptr, 0);
    // The programs' control areas lived in their work areas: a message of a
    // later step must not name a program from freed storage.
    rcb->current_frame = nullptr;
    rcb->program_control_area = nullptr;
    rcb->frame_block = nullptr;
  }
  if (pcb->single_thread != 1 && (rcb->ole_flags & RCB_THREAD_COM_INITIALISED)) call_slot(v.QTR9TOLE, as_word(rcb), 0);
  if (rcb->services_used & RCB_USED_SYSIN) call_slot(v.QTR1SSIN, as_word(rcb), 12);
  if (rcb->services_used & RCB_USED_SYSOUT) call_slot(v.QTR1SSOT, as_word(rcb), 4);
  if (rcb->screen_library_in_use) call_slot(v.screen_library, as_word(rcb), 0);
  if (rcb->services_used & RCB_USED_FILES) call_slot(v.QTR5FCLS, as_word(rcb), 4);
  if (rcb->services_used & RCB_USED_ACCESS_METHOD) call_slot(v.QTR5VIOS, as_word(rcb), 252);
  if (rcb->services_used & RCB_USED_CONSOLE_WINDOW) call_slot(v.QTR1CNSL, as_word(rcb), 4);
  if (rcb->argument_service != nullptr) call_slot(v.QTR1AENR, as_word(rcb), 28);
  end_database_thread(pcb);
  if (rcb->embedded_sql[0] != nullptr || rcb->embedded_sql[1] != nullptr) call_slot(v.QTR9SQLI, as_word(rcb), 4);
  if (rcb->object_table != nullptr) call_slot(v.QTR1DOBJ, as_word(rcb), 4);
  if (rcb->external_log != nullptr) call_slot(v.QTR1MCLG, as_word(rcb), 6);
  end_communication_client();
  if (rcb->unloadable_programs != nullptr) call_slot(v.QTR1DYNU, as_word(rcb), 4);
  if (v.QTR1AENV != nullptr) v.QTR1AENV(pcb, OPTION_RELEASE_RUN_UNIT, nullptr, nullptr, 0, 0, 0, 0);
  release_loaded_libraries(pcb, rcb);
  if (rcb->sort_statements != nullptr) rcb->sort_statements->end_routine(rcb);
  // The heap goes after the service calls, which may still use storage of the run unit.
  if (rcb->heap != nullptr) v.QTR1TMEM(rcb, MEM_RELEASE_ALL, nullptr, 0);

  // The higher of the two codes wins: with 4 in the pair and 8 in the RCB the run unit ends with
  // 8. Without a pair both words count as 0.
  uint32_t return_code = pair ? pair[0] : 0;
  if (rcb->return_code > return_code) return_code = rcb->return_code;
  uint32_t second_word = pair ? pair[1] : 0;
  // Copied now because GRCB_FREE wipes the RCB; nothing below may read through rcb.
  auto* first_frame = static_cast<CBL_FRAME*>(rcb->first_frame);
  uint32_t argument_bytes = rcb->argument_bytes;
  rcb->flags &= static_cast<uint8_t>(~RCB_ACTIVE);
  rcb->return_code = 0;
  // The request names no RCB: it frees the one bound to the calling thread, or the shared one in
  // single-thread mode. STOP RUN must therefore run on the thread that holds the run unit.
  v.QTR1GRCB(GRCB_FREE);
  if (pcb->single_thread == 1 && v.QTR1TCPE != nullptr) v.QTR1TCPE(pcb);
  // Codes 16 and 40 hand control back here, as does a run unit that never recorded a first frame,
  // since there is then nothing to unwind to.
  if (code == kReturnToCaller || code == kReturnAfterAbnormalEnd || first_frame == nullptr) return 0;
  v.QTR0EXIT(first_frame, argument_bytes, second_word, return_code);
  return 0;
}
