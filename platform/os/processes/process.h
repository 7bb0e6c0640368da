// Process and thread identity, and ending the process with an exit code.
#pragma once

#include <cstdint>

namespace platform::os {

uint32_t process_id();
uint32_t thread_id();

// Observes every exit_process() before the process ends; a test installs one
// to record the code. The hook may not return (for example it may longjmp).
using ExitHook = void (*)(int exit_code);
void set_exit_hook(ExitHook hook);

// Raises an exception that cannot be continued: the process's
// unhandled-exception filter (when one is set) sees the code, then the
// process ends with exit code 255, the code of an abnormal end.
using ExceptionFilter = int32_t (*)(uint32_t exception_code);
// Setting a filter also routes the processor's faults to it (fault_signals.h).
ExceptionFilter set_unhandled_exception_filter(ExceptionFilter filter);
ExceptionFilter unhandled_exception_filter();
[[noreturn]] void raise_noncontinuable_exception(uint32_t code);

// The system's fatal application exit: the text is shown in a box captioned
// "Fatal Application Exit" and the process ends at once with exit code 255.
[[noreturn]] void fatal_application_exit(const char* text);

// Ends the process: the exit hook first, then the normal process end, which
// runs the detach routines of the loaded libraries.
[[noreturn]] void exit_process(int exit_code);

}  // namespace platform::os
