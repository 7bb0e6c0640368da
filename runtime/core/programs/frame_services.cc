// The frame services: finding the innermost COBOL program, leaving a program
// as if its call returned, and continuing a program at one of its resume
// points. Programs record their frames explicitly (CBL_FRAME); leaving and
// resuming jump to the contexts the program itself recorded.

#include <csetjmp>
#include <cstring>

#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

bool marked(const CBL_FRAME* frame) { return std::memcmp(frame->mark, "CBL ", 4) == 0; }

}  // namespace
}  // namespace runcore

PROGRAM_CONTROL_AREA* QTR0SCBL(CBL_FRAME* frame, PROGRAM_CONTROL_AREA** out) {
  using namespace runcore;
  CBL_FRAME* walk;
  if (frame != nullptr) {
    walk = frame->caller;
  } else {
    // The caller's own frame: the innermost program of the thread's run unit.
    PCB* pcb = QTR1PCBD();
    RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
    walk = rcb ? static_cast<CBL_FRAME*>(rcb->current_frame) : nullptr;
  }
  for (; walk != nullptr; walk = walk->caller) {
    if (marked(walk)) {
      if (out) *out = walk->control_area;
      return walk->control_area;
    }
  }
  if (out) *out = nullptr;
  return nullptr;
}

uintptr_t QTR0RTNA(RCB* rcb, PROGRAM_CONTROL_AREA** out) {
  using namespace runcore;
  auto* frame = rcb ? static_cast<CBL_FRAME*>(rcb->current_frame) : nullptr;
  if (frame == nullptr || !marked(frame)) {
    if (out) *out = nullptr;
    return 0;
  }
  if (out) *out = frame->control_area;
  return frame->return_address;
}

void QTR0EXIT(CBL_FRAME* frame, uint32_t byte_count, uint32_t high, uint32_t low) {
  frame->result = (static_cast<uint64_t>(high) << 32) | low;
  frame->removed_argument_bytes = byte_count;
  std::longjmp(frame->exit_context, 1);
}

void QTR0RWND(CBL_FRAME* frame, intptr_t point, void* /*stack_pointer*/) {
  // A resume point is never 0: 0 is what the program's context answers when
  // it is first recorded.
  std::longjmp(frame->resume_context, static_cast<int>(point));
}

void QTR1GOBK(RCB* rcb, int32_t flag) {
  using namespace runcore;
  PCB* pcb = rcb->pcb;
  if (flag != 0) abnormal_end(pcb, 1, 9999);
  auto* area = static_cast<PROGRAM_CONTROL_AREA*>(rcb->program_control_area);
  RESUME_TABLE* table = area && area->frame_block ? area->frame_block->resume_table : nullptr;
  if (table == nullptr || table->count == 0) abnormal_end(pcb, 1, 9999);
  auto* frame = static_cast<CBL_FRAME*>(rcb->current_frame);
  pcb->vector.QTR0RWND(frame, table->points[0], nullptr);
}
