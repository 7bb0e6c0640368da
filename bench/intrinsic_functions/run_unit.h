// The run unit the intrinsic function benchmarks call with: a PCB whose
// routine vector gives run-unit memory from the C heap and drops messages,
// an RCB and a program control area.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace bench {

inline int32_t run_unit_memory(RCB*, uint32_t request, void** where, uint32_t size) {
  if (request == MEM_FREE) {
    std::free(*where);
    *where = nullptr;
  } else {
    *where = std::calloc(1, size);
  }
  return 0;
}
inline int32_t no_message(PCB*, uint32_t, int32_t, int32_t, ...) { return 0; }

struct RunUnit {
  PCB pcb{};
  RCB rcb{};
  PROGRAM_CONTROL_AREA program{};
  RunUnit() {
    pcb.vector.QTR1TMEM = run_unit_memory;
    pcb.vector.QTR1MESS = no_message;
    rcb.pcb = &pcb;
    program.pcb = &pcb;
    program.rcb = &rcb;
  }
};

}  // namespace bench
