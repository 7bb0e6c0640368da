// The resolved stop position of a thread and its frame mark. A position
// is resolved by bringing the thread's frames in line with where it stands
// (a temporary frame, a parked exited frame, a saved position) and is
// released by taking that back; the run control releases every position
// before the debuggee runs and resolves them again at the next stop. The
// frame mark notes a thread standing outside its innermost program when
// another thread's event stopped the run, so that the program's switch
// points are brought up to date before the run goes on.
#include "debugger/engine/program_model/frames/frame_record.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

struct position_walk {
  uint32_t except;
  int on;
};

int position_of(thr_entry* entry, void* data) {
  const auto* walk = static_cast<const position_walk*>(data);
  if (entry->thread != walk->except) thr_position(entry, walk->on);
  return 1;
}

int mark_off(thr_entry* entry, void*) {
  thr_mark_frames(entry, 0);
  return 1;
}

int refresh_and_mark(thr_entry* entry, void* data) {
  if (entry->thread == *static_cast<const uint32_t*>(data) || entry->state == nullptr) return 1;
  thr_refresh(entry, true);
  thr_mark_frames(entry, 1);
  return 1;
}

}  // namespace

void thr_position(thr_entry* entry, int on) {
  thr_state* state = entry->state;
  if (state == nullptr) return;
  if (on != 0 && state->pos_valid == 0) {
    frm_stop_position(entry->thread, state->stop_location.address);
    state->pos_valid = 1;
  } else if (on == 0 && state->pos_valid != 0) {
    frm_stop_end(entry->thread);
    state->pos_valid = 0;
  }
}

void thr_stop_position(thr_entry* entry, void** program, uint16_t* statement, uint32_t* offset) {
  const thr_state* state = entry->state;
  *program = nullptr;
  *statement = 0;
  *offset = 0;
  if (state == nullptr) return;
  const bool resolved = state->pos_valid != 0;
  if (!resolved) thr_position(entry, 1);
  *program = state->pos_program;
  *statement = state->pos_statement;
  *offset = state->pos_offset;
  if (!resolved) thr_position(entry, 0);
}

void thr_mark_frames(thr_entry* entry, int on) {
  thr_state* state = entry->state;
  if (state == nullptr) return;
  frm_stack* frames = &state->frames;
  if (on != 0) {
    if (state->stop_kind == kStopNone)
      frm_stack_set_mark(frames, frm_check_return(entry->thread, state->stop_location.address) != 0);
  } else if (frm_stack_marked(frames)) {
    ses_apply_switches_at_frame(entry->thread);
    frm_stack_set_mark(frames, false);
  }
}

void thr_table_position(thr_table* table, uint32_t thread, uint32_t except, int on) {
  if (thread != 0) {
    thr_node* node = thr_table_find(table, thread);
    if (node != nullptr && node->entry.thread != except) thr_position(&node->entry, on);
    return;
  }
  position_walk walk{except, on};
  uint32_t count = 0;
  thr_table_walk_entries(table, kThreadLive, position_of, &walk, &count);
}

void thr_table_mark_frames(thr_table* table, const target_event* event) {
  uint32_t count = 0;
  if (event == nullptr) {
    thr_table_walk_entries(table, kThreadLive, mark_off, nullptr, &count);
    return;
  }
  uint32_t thread = event->thread;
  thr_table_walk_entries(table, kThreadLive, refresh_and_mark, &thread, &count);
}

}  // namespace debugengine
