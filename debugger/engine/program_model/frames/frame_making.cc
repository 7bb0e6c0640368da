// Frames made at program entries and freed at exits, the thread's list
// operations and a frame's own stack of positions.
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/frames/machine_state.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {


// The code passed in differs for each wrapper below, so the abort names the operation that met a
// thread without a frame list.
frm_stack* holder_or_abort(uint32_t thread, uint16_t code) {
  frm_stack* holder = thr_frame_list(thread);
  if (holder == nullptr) svc_abort(code);
  return holder;
}

// The result is on no list yet; the caller links it with frm_push.
frm_frame* new_frame(prg_node* program, uint32_t entry_ordinal, uint32_t thread) {
  auto* frame = static_cast<frm_frame*>(alloc_or_leave(sizeof(frm_frame), kSessionPool, 1, 0));
  frame->kind = kProgramFrame;
  frame->program = program;
  frame->entry_ordinal = entry_ordinal;
  // The owner comes from the frame that is still the head, so a frame has to be made before it is
  // pushed.
  if (frm_frame* head = frm_first(thread); head != nullptr) frame->owner = head->owner;
  frame->frame_address = frm_registers(thread).frame_pointer;
  return frame;
}

}  // namespace

frm_frame* frm_new_program(prg_node* program, uint32_t entry_ordinal, uint32_t thread) {
  frm_frame* frame = new_frame(program, entry_ordinal, thread);
  const frm_frame* caller = frm_next_program(thread, nullptr);
  // A nested program runs inside its caller's machine frame, so there is no saved frame pointer to
  // compare; without a caller there is nothing to compare it with.
  if (program->prg_kind == kNestedProgram || caller == nullptr) {
    frame->flags |= kDirectCaller;
    return frame;
  }
  uint64_t saved = 0;
  if (!frm_read_word(frame->frame_address, &saved)) svc_abort(11000);
  // With 0x7080 saved at the frame address and a caller frame at 0x7080 the call was direct. If a
  // function without a program frame sits between them at 0x7040, 0x7040 is saved and the flag
  // stays off.
  if (saved == caller->frame_address) frame->flags |= kDirectCaller;
  return frame;
}

frm_frame* frm_new_hidden(prg_node* program, uint32_t entry_ordinal, uint32_t thread) {
  frm_frame* frame = new_frame(program, entry_ordinal, thread);
  frame->flags |= kHidden;
  return frame;
}

// Releases what the frame owns, but not its program or owner, and does not unlink it: take it off
// the list first.
void frm_free(frm_frame* frame) {
  if (frame == nullptr) return;
  sw_free_chain(frame->return_point);
  frm_item_free_chain(frame->item);
  if (frame->saved_positions != nullptr) svc_free_chain(frame->saved_positions);
  svc_free(frame);
}

void frm_push(uint32_t thread, frm_frame* frame) { frm_stack_push(holder_or_abort(thread, 11003), frame); }

// Only unlinks; the frame still has to be freed or kept by the caller.
void frm_remove(uint32_t thread, frm_frame* frame) { frm_stack_unlink(holder_or_abort(thread, 11004), frame); }

frm_frame* frm_exited(uint32_t thread) { return frm_stack_exited(holder_or_abort(thread, 11005)); }

void frm_set_exited(uint32_t thread, frm_frame* frame) {
  frm_stack_set_exited(holder_or_abort(thread, 11006), frame);
}

// The current position is copied, not cleared, so it stays in force until the caller sets another.
void frm_push_position(frm_frame* frame) {
  auto* saved = static_cast<frm_saved*>(alloc_or_leave(sizeof(frm_saved), kSessionPool, 1, 0));
  saved->state = frame->state;
  saved->from = frame->from;
  saved->to = frame->to;
  saved->next = frame->saved_positions;
  frame->saved_positions = saved;
}

void frm_pop_position(frm_frame* frame) {
  frm_saved* saved = frame->saved_positions;
  // A pop with nothing saved leaves the frame without a position instead of failing.
  if (saved == nullptr) {
    frame->state = 0;
    frame->from = frame->to = {};
    return;
  }
  frame->state = saved->state;
  frame->from = saved->from;
  frame->to = saved->to;
  frame->saved_positions = saved->next;
  svc_free(saved);
}

// Touches the innermost program frame only and leaves its saved positions alone.
void frm_clear_position(uint32_t thread) {
  frm_frame* frame = frm_next_program(thread, nullptr);
  if (frame == nullptr) return;
  frame->state = 0;
  frame->from = frame->to = {};
}

}  // namespace debugengine
