// Failures of system services the runtime cannot go on without: each is
// reported with the system's error code, then the run ends.

#include <cstdio>

#include "platform/os/errors/system_error.h"
#include "runtime/core/core_internal.h"

namespace runcore {

std::string system_error_insert(uint32_t code) {
  char insert[32];
  std::snprintf(insert, sizeof insert, "CODE=0x%x", code);
  return insert;
}

std::string system_error_insert() { return system_error_insert(platform::os::last_error()); }

// A text the runtime must convert cannot be: message 86, abnormal end 86.
void conversion_failed(PCB* pcb, int32_t mode) {
  constexpr uint32_t kConversionFailed = 86;
  pcb->vector.QTR1MESS(pcb, kConversionFailed, mode, 2, "U", system_error_insert().c_str());
  abnormal_end(pcb, 0, static_cast<int32_t>(kConversionFailed));
}

void out_of_memory(PCB* pcb) {
  constexpr uint32_t kNoStorage = 9;
  issue_message(pcb, kNoStorage, {system_error_insert().c_str()});
  abnormal_end(pcb, 0, static_cast<int32_t>(kNoStorage));
}

}  // namespace runcore
