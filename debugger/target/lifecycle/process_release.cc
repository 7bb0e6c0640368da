#include "debugger/target/lifecycle/process_release.h"

#include "debugger/target/events/event_queue.h"
#include "debugger/target/events/linker_hook.h"
#include "debugger/target/events/tracees.h"
#include "debugger/target/memory/breakpoints.h"
#include "debugger/target/memory/temporary_breakpoints.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/registers.h"
#include "debugger/target/threads/thread_list.h"

namespace dbgtarget {

namespace {

// A thread whose hit of one of the library's breakpoints is still queued
// stands just after the breakpoint byte: it is put back on the
// instruction, which runs as it was once the byte is lifted.
void rewind_queued_hits(dbginf* info) {
  tgtstate* state = info->state;
  debug_event event{};
  int32_t value = 0;
  while (tgt_take_event(state, &event, &value)) {
    if (event.code != kDebugException || event.exception != kExceptionBreakpoint) continue;
    uint8_t saved = 0;
    if (!tgt_saved_byte(state, event.address, &saved) && !tgt_is_linker_hook(state, event.address)) continue;
    if (const thrdinf* thread = tgt_find_thread(info, event.thread_id, kBySystemId))
      tgt_set_ip(thread, event.address);
  }
}

}  // namespace

void tgt_let_process_go(dbginf* info) {
  tgtstate* state = info->state;
  tgt_stop_others(info, 0);
  rewind_queued_hits(info);
  eng_del_allbrkpt(state);
  tgt_lift_all_temps(state);
  tgt_lift_linker_hook(state);
  for (uint32_t i = 0; i < state->tracee_room; ++i) {
    const tracee& traced = state->tracees[i];
    if (traced.thread_id == 0) continue;
    if (traced.running)
      release_debuggee_thread(traced.thread_id);
    else
      detach_debuggee_thread(traced.thread_id, traced.signal);
  }
}

}  // namespace dbgtarget
