// A text the runtime must convert cannot be: message 86 with the system's
// error code, then the abnormal end 86.

#include <cstdio>

#include "platform/os/system_error.h"
#include "runtime/core/core_internal.h"

namespace runcore {

void conversion_failed(PCB* pcb, int32_t mode) {
  constexpr uint32_t kConversionFailed = 86;
  char code[32];
  std::snprintf(code, sizeof code, "CODE=0x%x", platform::os::last_error());
  pcb->vector.QTR1MESS(pcb, kConversionFailed, mode, 2, "U", code);
  abnormal_end(pcb, 0, static_cast<int32_t>(kConversionFailed));
}

}  // namespace runcore
