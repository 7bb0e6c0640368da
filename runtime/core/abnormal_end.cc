// The abnormal end: the common failure exit of every run-time library after
// an unrecoverable error. It happens once per process; it reports the code,
// lets an installed error procedure know, and ends the process with 255.

#include <cstdio>

#include "platform/os/process.h"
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
  }
  if ((pcb->process_flags & PCB_PROC_STOP_RUN_SINGLE) == 0 && (pcb->process_flags & PCB_PROC_ERROR_PROCEDURE) != 0 &&
      pcb->error_procedure != nullptr) {
    reinterpret_cast<void (*)(PCB*)>(pcb->error_procedure)(pcb);
  }
  pcb->last_abend_code = static_cast<uint32_t>(code);
  platform::os::exit_process(255);
}
