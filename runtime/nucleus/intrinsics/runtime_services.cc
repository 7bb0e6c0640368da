#include "runtime/nucleus/intrinsics/runtime_services.h"

namespace intrinsics {

void* allocate_zeroed(RCB* rcb, uint32_t size) {
  void* block = nullptr;
  rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, size);
  return block;
}

void release(RCB* rcb, void* block) {
  if (block != nullptr) rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
}

void report(RCB* rcb, uint32_t number, const char* function_name) {
  PCB* pcb = rcb->pcb;
  if (function_name == nullptr)
    pcb->vector.QTR1MESS(pcb, number, 0, 0);
  else
    pcb->vector.QTR1MESS(pcb, number, 0, 1, function_name);
}

}  // namespace intrinsics
