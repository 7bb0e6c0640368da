/*
 * Answers from the PCB whether a call may proceed and how long it waits.
 */
#include "runtime/entries/extfunctions/runtime_calls.h"

#include "platform/os/threads/mutex.h"

namespace extfunctions {

PCB* active_pcb() {
  PCB* pcb = QTR1PCBD();
  if (pcb == nullptr || (pcb->state_flags & PCB_STATE_STARTED) == 0) return nullptr;
  return pcb;
}

bool single_thread(const PCB* pcb) { return pcb->single_thread != 0; }

int32_t lock_wait_milliseconds(const PCB* pcb, int32_t seconds) {
  if (seconds == -1) return pcb->thread_timeout;
  // The limit is 2147483: that gives 2147483000 below, while 2147484 would overflow and so waits
  // forever.
  if (seconds > INT32_MAX / 1000) return platform::os::kWaitForever;
  return seconds * 1000;
}

}  // namespace extfunctions
