#include "debugger/target/events/forked_children.h"

#include <sys/wait.h>

#include "debugger/target/events/tracees.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

void tgt_let_forked_child_go(tgtstate* state, uint32_t child) {
  // Its first stop may have been taken already, for a new thread's.
  if (tracee* early = tgt_tracee(state, child)) {
    tgt_forget_tracee(state, early);
  } else {
    Stop stop;
    if (wait_debuggee_stop(static_cast<int32_t>(child), -1, stop) != StopWait::got || !WIFSTOPPED(stop.status)) return;
  }
  const int memory = open_debuggee_memory(child);
  for (const bpentry* head : state->breakpoints)
    for (const bpentry* entry = head; entry != nullptr; entry = entry->next)
      write_debuggee(memory, entry->address, &entry->saved_byte, 1);
  for (const tmpbp* entry = state->temporaries; entry != nullptr; entry = entry->next)
    write_debuggee(memory, entry->address, &entry->saved_byte, 1);
  if (state->linker_hook != 0) write_debuggee(memory, state->linker_hook, &state->linker_hook_byte, 1);
  close_debuggee_memory(memory);
  detach_debuggee_thread(child, 0);
}

}  // namespace dbgtarget
