// QTR7DOPT: the CHECK and TRACE counts of the process, fixed by the first
// program compiled with CHECK (or TRACE) that starts, unless a run option
// gave them.

#include "runtime/checks/core_services.h"

int32_t QTR7DOPT(PROGRAM_CONTROL_AREA* area) {
  using namespace runchecks;
  PCB* pcb = area->pcb;
  auto* block = static_cast<const DBUG_BLOCK*>(area->debug_block);
  ProcessLock lock(pcb, kLockCounts);
  uint8_t& flags = pcb->option_letter_flags;
  if (!(flags & PCB_LETTER_CHECK_SETTLED) && (area->debugging_aids & PCA_AID_CHECK)) {
    if (!(flags & PCB_LETTER_CHECK)) {
      // A compiled count of 0 (or none at all) sets no limit.
      int32_t compiled = block != nullptr ? block->check_count : 0;
      pcb->check_count = compiled == 0 ? -1 : compiled;
    }
    flags |= PCB_LETTER_CHECK_SETTLED;
    flags &= static_cast<uint8_t>(~(PCB_LETTER_CHECK_OFF | PCB_LETTER_CHECK_UNLIMITED));
    if (pcb->check_count == -1) flags |= PCB_LETTER_CHECK_UNLIMITED;
    if (pcb->check_count == 0) flags |= PCB_LETTER_CHECK_OFF;
  }
  if (!(flags & PCB_LETTER_TRACE_SETTLED) && (area->debugging_aids & PCA_AID_TRACE)) {
    if (!(flags & PCB_LETTER_TRACE) && block != nullptr) pcb->trace_count = static_cast<uint32_t>(block->trace_count);
    flags |= PCB_LETTER_TRACE_SETTLED;
  }
  return 0;
}
