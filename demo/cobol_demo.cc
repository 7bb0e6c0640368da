// A small program that behaves as compiled COBOL code does towards the
// run-time: it finds the process control block, takes its run unit, uses a
// process lock through the routine vector and ends its run unit, printing
// what it sees at each step.
#include <cstdio>

#include "runtime/core/runcore.h"

namespace {

void show_pcb(const PCB* pcb) {
  std::printf("PCB at %p: eye-catcher \"%s\"\n", static_cast<const void*>(pcb), pcb->eye_catcher);
  std::printf("  operating-system class %u (%s family)\n", pcb->os_version_class,
              pcb->not_nt_family ? "other" : "NT");
  if (pcb->thread_timeout < 0) std::printf("  process locks wait without limit\n");
  else std::printf("  process locks wait %d ms\n", pcb->thread_timeout);
  std::printf("  run units kept in thread slot %u, thread mode %s\n", pcb->tls_index,
              pcb->single_thread ? "single" : "multi");
  int filled = 0;
  for (const VectorRoutine* slot = &pcb->vector.QTR0RTNA;
       slot < reinterpret_cast<const VectorRoutine*>(&pcb->vector + 1); ++slot) {
    filled += *slot != nullptr;
  }
  std::printf("  routine vector: %d of %d slots filled\n", filled, PCB_VECTOR_SLOTS);
}

void show_rcb(const RCB* rcb) {
  std::printf("RCB at %p: eye-catcher \"%s\", thread %u, %s\n", static_cast<const void*>(rcb), rcb->eye_catcher,
              rcb->thread_id, rcb->flags & RCB_ACTIVE ? "active" : "not active");
}

}  // namespace

int main() {
  PCB* pcb = QTR1PCBD();
  show_pcb(pcb);

  // A host program starts its run unit, as a C main program calling COBOL does.
  RCB* rcb = QTRCINT2();
  show_rcb(rcb);

  pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, LOCK_FIRST_ENTRY, nullptr);
  std::printf("process lock %d taken and released\n", LOCK_FIRST_ENTRY);
  pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, LOCK_FIRST_ENTRY, nullptr);

  QTRCINT3();
  std::printf("run unit ended: the thread has %s\n",
              pcb->vector.QTR1GRCB(GRCB_QUERY) ? "a run unit still" : "no run unit");
  return 0;
}
