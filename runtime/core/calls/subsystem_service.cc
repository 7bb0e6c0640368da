// CBL_SUBSYSTEM: declaring, cancelling and leaving subsystems of dynamic
// CALL for the current program.

#include <cstring>

#include "runtime/core/core_internal.h"

int32_t CBL_SUBSYSTEM(const int32_t* function, SUBSYSTEM_RECORD* record) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  if ((pcb->state_flags & PCB_STATE_STARTED) == 0) return -5;
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  auto* area = rcb ? static_cast<PROGRAM_CONTROL_AREA*>(rcb->program_control_area) : nullptr;
  if (area == nullptr) return -5;
  auto dynamic_call = [&](int32_t code, intptr_t request) {
    return static_cast<int32_t>(pcb->vector.QTR1DYNA(as_word(area), code, request, 0, 0, 0, 0, 0));
  };
  switch (function != nullptr ? *function : -1) {
    case 0: {
      DYNAMIC_CALL_REQUEST request{};
      request.name = record->name;
      request.length = record->name_length;
      request.input_flags = CALL_EXCEPTION_PHRASE;
      int32_t result = dynamic_call(16, as_word(&request));
      if (result == 0) record->handle = request.result;
      else if (result == -2) record->handle = nullptr;
      return result;
    }
    case 1:
      return dynamic_call(20, as_word(record));
    case 2: {
      DYNAMIC_CALL_REQUEST request{};
      request.name = area->program_name;
      request.length = area->name_length;
      return dynamic_call(24, as_word(&request));
    }
    default:
      return -1;
  }
}
