// ptrace serves only the thread that traces the debuggee: every entry that
// stops, runs or reads a thread refuses the call from any other thread.
#pragma once

#include <unistd.h>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

inline uint32_t calling_thread() { return static_cast<uint32_t>(gettid()); }

inline bool called_by_tracer(const tgtstate* state) {
  return state != nullptr && state->tracer_thread == calling_thread();
}

}  // namespace dbgtarget
