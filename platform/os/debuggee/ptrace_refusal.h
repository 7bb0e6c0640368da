// Why the system refuses to let this process trace another: the reasons
// Linux has, as the tracer can see them, so that a refused attach or start
// can say which one holds.
#pragma once

#include <cstdint>

namespace platform::os {

enum class PtraceRefusal {
  gone,           // no such process (any more)
  other_tracer,   // another debugger traces it already (procfs TracerPid)
  ptrace_scope,   // the Yama setting kernel.yama.ptrace_scope forbids it
  capability,     // another user's process: CAP_SYS_PTRACE is needed
  unknown,        // none of these (a security module, a container's rules)
};

// The likeliest reason the process `process_id` cannot be traced by the
// calling process, checked in the order above.
PtraceRefusal ptrace_refusal(uint32_t process_id);

// The Yama setting kernel.yama.ptrace_scope (0 where there is none); at 3
// no process may trace another, its own children included.
int yama_ptrace_scope();

}  // namespace platform::os
