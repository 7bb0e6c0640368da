// A program built against an installed runtime, as a user builds one: it
// takes the process control block, takes and releases a process lock and
// issues a numbered message, whose text comes from the installed message
// library.
#include <cstdio>

#include "runtime/core/runcore.h"

int main() {
  PCB* pcb = QTR1PCBD();
  if (pcb == nullptr) return 1;
  if (pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, LOCK_FIRST_ENTRY, nullptr) != 0) return 2;
  pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, LOCK_FIRST_ENTRY, nullptr);
  pcb->vector.QTR1MESS(pcb, 7, 1, 1, "Z");
  std::printf("installed runtime answered\n");
  return 0;
}
