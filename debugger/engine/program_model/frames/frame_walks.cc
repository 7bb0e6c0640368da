// Walks and queries over a thread's frames: program frames, generations
// (recursion), call depth and the position a frame stands at.
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {

frm_frame* frm_first(uint32_t thread) {
  if (ses_run().threads == nullptr) return nullptr;  // no debuggee: no call stack
  frm_stack* holder = thr_frame_list(thread != 0 ? thread : thr_selected());
  return holder != nullptr ? frm_stack_head(holder) : nullptr;
}

// The thread matters only when `frame` is null; otherwise the walk just follows the links. Hidden
// frames are returned too.
frm_frame* frm_next_program(uint32_t thread, frm_frame* frame) {
  for (frm_frame* at = frame != nullptr ? frame->next : frm_first(thread); at != nullptr; at = at->next)
    if (at->kind == kProgramFrame) return at;
  return nullptr;
}

// The program is that of `frame` itself. A hidden start frame is passed over, and a null one gives
// 0.
uint32_t frm_count_generation(const frm_frame* frame, const frm_frame* stop) {
  uint32_t count = 0;
  for (const frm_frame* at = frame; at != nullptr && at != stop; at = at->next)
    if (at->program == frame->program && (at->flags & kHidden) == 0) ++count;
  return count;
}

uint32_t frm_count_depth(const frm_frame* frame, const frm_frame* stop) {
  const frm_frame* at = frame;
  // A hidden frame is a level inside an invocation further out, so counting starts at that
  // invocation. For hidden P, P, main the depth is 2, the same as from P. If `stop` or the end
  // comes first, the depth is 0.
  if (at != nullptr && (at->flags & kHidden) != 0) {
    const prg_node* program = at->program;
    for (at = at->next; at != nullptr && at != stop; at = at->next)
      if (at->program == program && (at->flags & kHidden) == 0) break;
  }
  uint32_t depth = 0;
  for (; at != nullptr && at != stop; at = at->next)
    if (at->kind == kProgramFrame && (at->flags & kHidden) == 0) ++depth;
  return depth;
}

int frm_find_generation(uint32_t thread, const prg_node* program, uint32_t n, const frm_frame* stop,
                        frm_frame** found) {
  *found = nullptr;
  frm_frame* newest = nullptr;
  for (frm_frame* at = frm_next_program(thread, nullptr); at != nullptr && at != stop;
       at = frm_next_program(thread, at)) {
    if (at->program == program && (at->flags & kHidden) == 0) {
      newest = at;
      break;
    }
  }
  if (newest == nullptr) return 1;
  if (n == 0) {
    *found = newest;
    return 0;
  }
  const uint32_t count = frm_count_generation(newest, stop);
  // Keeps the subtraction below from wrapping.
  if (count < n) return 4;
  // Generations count from the oldest but the list starts at the newest. With 3 invocations, n = 1
  // skips 2 and finds the oldest; n = 3 skips none.
  uint32_t further = count - n;
  // Needs no test for `stop`: n is at least 1, so fewer frames are skipped than were counted
  // before it.
  for (frm_frame* at = newest; at != nullptr; at = at->next) {
    if (at->program != program || (at->flags & kHidden) != 0) continue;
    if (further-- == 0) {
      *found = at;
      return 0;
    }
  }
  return 4;
}

int frm_current_position(uint32_t thread, frm_frame** frame, prg_node** program, int16_t* section,
                         uint32_t* offset) {
  frm_frame* at = frm_next_program(thread, nullptr);
  if (at == nullptr) return 10;
  // An innermost frame without a position gives way to its caller, but only once: a second one
  // without a position ends in 11.
  if (at->state == 0) {
    at = frm_next_program(thread, at);
    if (at == nullptr) return 11;
  }
  if ((at->flags & kTemporary) != 0) return 10;
  // Section or offset 0 counts as no position. The outputs are written only on success.
  if (at->state == 0 || at->program == nullptr || at->to.section == 0 || at->to.offset == 0) return 11;
  *frame = at;
  *program = at->program;
  *section = at->to.section;
  *offset = at->to.offset;
  return 0;
}

int frm_position(uint32_t thread, const frm_frame* frame, prg_node** program, int16_t* section, uint32_t* offset) {
  if (frame == nullptr || frame->kind != kProgramFrame) svc_abort(11007);
  auto from_frame = [&] {
    if (frame->state == 0) return 1;
    *program = frame->program;
    *section = frame->from.section;
    *offset = frame->from.offset;
    return 0;
  };
  // Only the innermost program frame can stand where the thread stopped; frames further out answer
  // with their stored from-position.
  if (frame != frm_next_program(thread, nullptr)) return from_frame();
  tgt_location* location = nullptr;
  void* stop_program = nullptr;
  uint16_t stop_section = 0;
  uint32_t stop_offset = 0;
  // Without stop details the result is 1, with no fall back to the frame's stored position.
  if (thr_stop_details(thread, &location, &stop_program, &stop_section, &stop_offset) == 0 ||
      stop_program == nullptr)
    return 1;
  // The thread stopped in another program, so the stop offsets do not apply to this frame.
  if (stop_program != frame->program) return from_frame();
  *program = static_cast<prg_node*>(stop_program);
  *section = static_cast<int16_t>(stop_section);
  *offset = stop_offset;
  // The outputs are already set here, even when a zero section or offset makes the result 1.
  return stop_section != 0 && stop_offset != 0 ? 0 : 1;
}

// A frame of another program, or one with resume section 0, gives 0.
int frm_resume_held(uint32_t thread, const void* program) {
  frm_frame* frame = frm_next_program(thread, nullptr);
  if (frame == nullptr) return 1;
  return frame->program == program && frame->resume.section != 0 ? 1 : 0;
}

}  // namespace debugengine
