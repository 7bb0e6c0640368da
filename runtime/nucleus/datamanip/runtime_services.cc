/*
 * Turns each service into a call of a routine vector entry, looked up through the control area at
 * the time of the call. A WorkArea obtains and frees through the same entry and keeps the control
 * area's pointer, so that area must outlive it.
 */
#include "runtime/nucleus/datamanip/runtime_services.h"

#include <cstdlib>

namespace datamanip {

WorkArea::WorkArea(const PROGRAM_CONTROL_AREA* control, uint32_t request, uint32_t size) : control_(control) {
  control->pcb->vector.QTR1TMEM(control->rcb, request, &storage_, size);
}

WorkArea::~WorkArea() { give_back(); }

void WorkArea::give_back() {
  if (storage_ != nullptr) control_->pcb->vector.QTR1TMEM(control_->rcb, MEM_FREE, &storage_, 0);
  // Cleared so that the destructor, which also runs after an early give_back, does not free the
  // storage again.
  storage_ = nullptr;
}

void issue_message(const PROGRAM_CONTROL_AREA* control, uint32_t number, std::initializer_list<const char*> inserts) {
  // All eight slots are passed on, the unused ones null; inserts past the eighth are dropped.
  const char* list[8] = {};
  int32_t count = 0;
  for (const char* insert : inserts)
    if (count < 8) list[count++] = insert;
  PCB* pcb = control->pcb;
  pcb->vector.QTR1MESS(pcb, number, 0, count, list[0], list[1], list[2], list[3], list[4], list[5], list[6],
                       list[7]);
}

void end_abnormally(const PROGRAM_CONTROL_AREA* control, int32_t code) {
  PCB* pcb = control->pcb;
  pcb->vector.QTR1ABND(pcb, 0, code);
  // The core's abnormal end does not come back; should a stand-in do so,
  // the run must still not go on with the faulty operand.
  std::abort();
}

int32_t utf8_to_utf16(const PROGRAM_CONTROL_AREA* control, const uint8_t* text, int32_t length, char16_t* wide,
                      int32_t* count) {
  PCB* pcb = control->pcb;
  return pcb->vector.QTR0MBWC(pcb, reinterpret_cast<const char*>(text), length, wide, count);
}

}  // namespace datamanip
