// The hook's unhandled-fault filter: SA_SIGINFO handlers for SIGSEGV,
// SIGBUS, SIGFPE and SIGILL on an alternate stack, chained to the handlers
// they replace. A handled fault resets its signal to the default action, so
// the fault that repeats when the instruction runs again is the tracer's
// to take, or ends the process.
#pragma once

#include <cstdint>

namespace faulthook {

inline constexpr int32_t kContinueSearch = 0;
inline constexpr int32_t kContinueExecution = -1;

void install_fault_filter();
void remove_fault_filter();

// Steps of the filter after the chain: a stack overflow, or a fault while
// another is handled, continues the search; under a debugger the
// instruction runs again; otherwise the tool is started.
int32_t filter_fault(bool stack_overflow);

}  // namespace faulthook
