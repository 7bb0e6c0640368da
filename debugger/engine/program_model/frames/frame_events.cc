// Frames dropped when threads or the target change under them: the check
// hooks hear of every program frame that goes.
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kThreadsLive = 4;

int drop_in(uint32_t thread, void* reason) {
  frm_drop_all(thread, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(reason)));
  return 1;
}

void drop_live(uint16_t reason) {
  thr_visit(kThreadsLive, drop_in, reinterpret_cast<void*>(static_cast<uintptr_t>(reason)));
}

}  // namespace

void frm_drop_all(uint32_t thread, uint16_t reason) {
  frm_stack* holder = thr_frame_list(thread);
  if (holder == nullptr) return;
  while (frm_frame* frame = frm_stack_head(holder)) {
    if (frame->kind == kProgramFrame)
      ses_call_check_hooks((frame->flags & kHidden) != 0 ? 8 : 5, reason, thread, frame);
    frm_stack_unlink(holder, frame);
    frm_free(frame);
  }
  if (frm_frame* exited = frm_stack_exited(holder); exited != nullptr) {
    frm_stack_set_exited(holder, nullptr);
    frm_free(exited);
  }
  holder->flags &= 0x4;  // nothing parked or saved any more; the table's mark stays
}

void frm_on_target_event(uint32_t thread, uint16_t event, uint64_t) {
  if (event == 2) drop_live(3);
  else if (event == 4) frm_drop_all(thread, 2);
}

void frm_on_thread_event(uint16_t event, uint32_t thread) {
  switch (event) {
    case 2: drop_live(1); return;
    case 4: frm_drop_all(thread, 0); return;
    case 12:
    case 14: drop_live(4); return;
    case 16: drop_live(5); return;
    default: return;
  }
}

}  // namespace debugengine
