// The abnormal end: the common failure exit of every run-time library after
// an unrecoverable error. Its report happens once per process; it lets the
// installed error and exit procedures know, ends the run unit's work, and
// ends the process with 255 or raises an exception for the caller's filter.

#include <cstdio>

#include "platform/os/processes/process.h"
#include "runtime/core/core_internal.h"

namespace runcore {

void abnormal_end(PCB* pcb, int32_t kind, int32_t code) {
  pcb->vector.QTR1ABND(pcb, kind, code);
  // The vector's abnormal end does not return; a replacement that does must
  // not let the failed operation go on.
  platform::os::exit_process(255);
}

}  // namespace runcore

void QTR1ABND(PCB* pcb, int32_t kind, int32_t code) {
  using namespace runcore;
  if ((pcb->process_flags & PCB_PROC_ABNORMAL_END) == 0) {
    pcb->process_flags |= PCB_PROC_ABNORMAL_END;
    if (kind == 1 || code == 9999) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%04ld", static_cast<long>(code));
      issue_message(pcb, 99, {digits});
    }
    auto* host = static_cast<HOST_RECORD*>(pcb->host_record);
    if (host != nullptr && host->abnormal_end_routine != nullptr) host->abnormal_end_routine();
  }
  if ((pcb->process_flags & PCB_PROC_STOP_RUN_SINGLE) == 0) {
    if ((pcb->process_flags & PCB_PROC_ERROR_PROCEDURE) && pcb->error_procedure != nullptr) {
      reinterpret_cast<int32_t (*)(PCB*)>(pcb->error_procedure)(pcb);
    }
    if ((pcb->process_flags & PCB_PROC_EXIT_PROCEDURE) && pcb->exception_filter != nullptr) {
      run_exit_procedure_filter(pcb);
    }
    RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
    if (pcb->single_thread == 1) {
      if (rcb != nullptr) {
        uint32_t pair[2] = {0, 0};
        pcb->vector.QTR1TJOB(rcb, 40, pair);
      }
    } else if (rcb != nullptr && (rcb->services_used & RCB_USED_FILES) && pcb->vector.QTR5FCLS != nullptr) {
      pcb->vector.QTR5FCLS(reinterpret_cast<intptr_t>(rcb), 4, 0, 0, 0, 0, 0, 0);
    }
  }
  pcb->last_abend_code = static_cast<uint32_t>(code);
  if (kind == 2) platform::os::raise_noncontinuable_exception(static_cast<uint32_t>(code));
  platform::os::exit_process(255);
}
