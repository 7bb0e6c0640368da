// Where SYSIN and SYSOUT go: decided once per process by the first ACCEPT
// FROM SYSIN and the first DISPLAY UPON SYSOUT. It reaches the core only
// through the vector, so the tests call it as it stands.

#include <cstring>

#include "runtime/core/console/standard_streams.h"

namespace runcore {

bool decide_stream(PCB* pcb, RCB* rcb, StandardStreamKind kind, const char* name) {
  bool out = kind == StandardStreamKind::kSysout;
  uint8_t decided = out ? PCB_STREAM_SYSOUT_DECIDED : PCB_STREAM_SYSIN_DECIDED;
  uint8_t to_file = out ? PCB_STREAM_SYSOUT_FILE : PCB_STREAM_SYSIN_FILE;
  PROCESS_LOCK_NUMBER lock = out ? LOCK_SYSOUT_ASSIGNMENT : LOCK_SYSIN_ASSIGNMENT;
  bool locked = pcb->single_thread != 1;
  if (locked) pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, lock, nullptr);
  if ((pcb->stream_flags & decided) == 0) {
    const char* standard = out ? "SYSOUT  " : "SYSIN   ";
    if (std::memcmp(name, standard, 8) != 0) {
      void* copy = nullptr;
      pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &copy, 9);
      std::memcpy(copy, name, 8);
      (out ? pcb->sysout_name : pcb->sysin_name) = static_cast<char*>(copy);
      pcb->stream_flags |= to_file;
    }
    pcb->stream_flags |= decided;
  }
  if (locked) pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, lock, nullptr);
  if (rcb != nullptr) rcb->services_used |= out ? RCB_USED_SYSOUT : RCB_USED_SYSIN;
  return (pcb->stream_flags & to_file) != 0;
}

}  // namespace runcore
