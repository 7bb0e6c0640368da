#include "web/services/runtime_info.h"

#include "runtime/core/runcore.h"

namespace websub {
namespace {

PCB* ready_pcb() {
  PCB* pcb = QTR1PCBD();
  if (pcb == nullptr || (pcb->state_flags & PCB_STATE_STARTED) == 0) return nullptr;
  if (pcb->vector.QTR1GRCB == nullptr || pcb->vector.QTR1GRCB(GRCB_QUERY) == nullptr) return nullptr;
  return pcb;
}

}  // namespace

int32_t runtime_code_kind() { return QTRBGRCS(0); }
int32_t process_code_kind() { return QTRBGRCS(8); }

int32_t WBSUB_PRODUCT_KIND() {
  PCB* pcb = ready_pcb();
  return pcb ? pcb->product_kind : -1;
}

int32_t WBSUB_PRODUCT_EDITION() {
  PCB* pcb = ready_pcb();
  return pcb ? pcb->product_edition : -1;
}

}  // namespace websub
