// The registers of stopped threads as this layer last read or wrote them.
// A thread in a ptrace stop changes its registers only through this layer,
// so reading them again before the thread runs needs no second ptrace
// call: a debugger reads them several times over at every breakpoint. A
// thread's entry goes before it is resumed, stepped, interrupted, seized or
// let go, when a wait reports it, and when a write may not be taken as
// written. Kept per tracer thread (ptrace calls come from the thread that
// seized the debuggee).
#pragma once

#include <sys/user.h>

#include <cstdint>

namespace platform::os {

// The kept registers of the thread; null when none are kept.
const user_regs_struct* kept_registers_of(uint32_t thread_id);
void keep_registers(uint32_t thread_id, const user_regs_struct& registers);
void forget_registers(uint32_t thread_id);

}  // namespace platform::os
