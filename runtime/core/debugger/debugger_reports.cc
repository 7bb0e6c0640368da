// The routine a debugger stops on (QTR7LKTC) and the reports of compiled
// code in debugging mode (QTR5NWDB).

#include "runtime/core/core_internal.h"
#include "runtime/core/debugger/debugger_requests.h"

namespace runcore {
namespace {

constexpr uint32_t kNoDebugger = 392;
constexpr uint32_t kProgramEnds = 4;
constexpr uint32_t kProgramStops = 19;

[[noreturn]] void end_with(PCB* pcb, uint32_t number) {
  pcb->vector.QTR1MESS(pcb, number, 0, 0);
  abnormal_end(pcb, 0, static_cast<int32_t>(number));
}

}  // namespace
}  // namespace runcore

// Does nothing: the debugger's breakpoint on it turns every call into a
// debug event that carries the notification. Kept out of line and distinct
// from every other routine, so that the breakpoint catches these calls only.
__attribute__((noinline)) intptr_t QTR7LKTC(intptr_t record, intptr_t pcb, intptr_t, intptr_t, intptr_t, intptr_t,
                                            intptr_t, intptr_t) {
  asm volatile("" : : "r"(record), "r"(pcb) : "memory");
  return 0;
}

int32_t QTR5NWDB(PROGRAM_CONTROL_AREA* area, int32_t request, const uint32_t* operand) {
  using namespace runcore;
  PCB* pcb = area->pcb;
  if (qtrdbgfg != 1) end_with(pcb, kNoDebugger);
  switch (request) {
    case 0: {
      DEBUG_PROGRAM_REPORT report{DEBUG_NOTICE_PROGRAM_REPORT, 0, operand != nullptr ? *operand : 0,
                                  pcb->vector.QTR0RTNA(area->rcb, nullptr)};
      if (pcb->vector.QTR7LKTC != nullptr) pcb->vector.QTR7LKTC(as_word(&report), as_word(pcb), 0, 0, 0, 0, 0, 0);
      return 0;
    }
    case 12: end_with(pcb, kProgramEnds);
    case 16: end_with(pcb, kProgramStops);
    default: return 0;
  }
}
