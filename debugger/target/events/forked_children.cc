#include "debugger/target/events/forked_children.h"

#include <sys/wait.h>

#include "debugger/target/events/tracees.h"
#include "debugger/target/memory/breakpoints.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

// The child's first stop: false when it never came.
bool take_first_stop(tgtstate* state, uint32_t child) {
  // Its first stop may have been taken already, for a new thread's.
  if (tracee* early = tgt_tracee(state, child)) {
    tgt_forget_tracee(state, early);
    return true;
  }
  Stop stop;
  return wait_debuggee_stop(static_cast<int32_t>(child), -1, stop) == StopWait::got && WIFSTOPPED(stop.status);
}

// Writes each of the layer's breakpoints into the memory: its saved byte
// (lifted) or the breakpoint byte.
void write_breakpoints(const tgtstate* state, int memory, bool lifted) {
  for (const bpentry* head : state->breakpoints)
    for (const bpentry* entry = head; entry != nullptr; entry = entry->next)
      write_debuggee(memory, entry->address, lifted ? &entry->saved_byte : &kBreakpointByte, 1);
  for (const tmpbp* entry = state->temporaries; entry != nullptr; entry = entry->next)
    write_debuggee(memory, entry->address, lifted ? &entry->saved_byte : &kBreakpointByte, 1);
  if (state->linker_hook != 0)
    write_debuggee(memory, state->linker_hook, lifted ? &state->linker_hook_byte : &kBreakpointByte, 1);
}

}  // namespace

void tgt_let_forked_child_go(tgtstate* state, uint32_t child) {
  if (!take_first_stop(state, child)) return;
  const int memory = open_debuggee_memory(child);
  write_breakpoints(state, memory, true);
  close_debuggee_memory(memory);
  detach_debuggee_thread(child, 0);
}

void tgt_let_vforked_child_go(tgtstate* state, uint32_t child) {
  const bool stopped = take_first_stop(state, child);
  if (state->vfork_lifts++ == 0) write_breakpoints(state, state->memory_fd, true);
  if (stopped) detach_debuggee_thread(child, 0);
}

void tgt_replant_after_vfork(tgtstate* state) {
  if (state->vfork_lifts == 0) return;
  if (--state->vfork_lifts == 0) write_breakpoints(state, state->memory_fd, false);
}

}  // namespace dbgtarget
