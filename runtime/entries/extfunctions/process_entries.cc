// COB_EXIT_PROCESS, COB_GET_PROCESSID and COB_GET_THREADID.

#include "platform/os/processes/process.h"
#include "runtime/entries/extfunctions.h"

namespace {
constexpr int32_t kAbnormalEndRaise = 2;
constexpr uint32_t kExitProcessCode = 0xE0009999u;
}  // namespace

int32_t COB_EXIT_PROCESS(int32_t kind, int32_t exit_code) {
  // The exit code is cut to its low byte: 256 ends the process with 0, and -1 with 255.
  if (kind == 0) {
    // At once: no runtime shutdown, no STOP RUN processing.
    platform::os::exit_process(exit_code & 0xFF);
  }
  if (kind != 1) return -1;
  // A PCB is enough here; its started flag is not looked at, unlike in active_pcb().
  PCB* pcb = QTR1PCBD();
  if (pcb == nullptr) return -99;
  pcb->vector.QTR1ABND(pcb, kAbnormalEndRaise, static_cast<int32_t>(kExitProcessCode));
  return 0;
}

int32_t COB_GET_PROCESSID(uint32_t* id) {
  *id = platform::os::process_id();
  // An identifier above INT32_MAX comes back negative here, while *id keeps the unsigned value.
  return static_cast<int32_t>(*id);
}

int32_t COB_GET_THREADID(uint32_t* id) {
  *id = platform::os::thread_id();
  return static_cast<int32_t>(*id);
}
