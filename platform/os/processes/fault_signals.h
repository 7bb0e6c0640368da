// Processor faults as exceptions: the signals of a fault (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP) reach the process's unhandled-exception filter
// (process.h) with the exception code the fault stands for. Unless the
// filter answers kContinueExecution, the process then ends by the same
// signal, as an unhandled fault ends it.
#pragma once

#include <cstdint>

namespace platform::os {

inline constexpr uint32_t kExceptionAccessViolation = 0xC0000005;
inline constexpr uint32_t kExceptionInPageError = 0xC0000006;
inline constexpr uint32_t kExceptionIllegalInstruction = 0xC000001D;
inline constexpr uint32_t kExceptionNoncontinuable = 0xC0000025;
inline constexpr uint32_t kExceptionArrayBoundsExceeded = 0xC000008C;
inline constexpr uint32_t kExceptionFltDenormalOperand = 0xC000008D;
inline constexpr uint32_t kExceptionFltDivideByZero = 0xC000008E;
inline constexpr uint32_t kExceptionFltInexactResult = 0xC000008F;
inline constexpr uint32_t kExceptionFltInvalidOperation = 0xC0000090;
inline constexpr uint32_t kExceptionFltOverflow = 0xC0000091;
inline constexpr uint32_t kExceptionFltStackCheck = 0xC0000092;
inline constexpr uint32_t kExceptionFltUnderflow = 0xC0000093;
inline constexpr uint32_t kExceptionIntDivideByZero = 0xC0000094;
inline constexpr uint32_t kExceptionIntOverflow = 0xC0000095;
inline constexpr uint32_t kExceptionPrivInstruction = 0xC0000096;
inline constexpr uint32_t kExceptionStackOverflow = 0xC00000FD;
inline constexpr uint32_t kExceptionDatatypeMisalignment = 0x80000002;
inline constexpr uint32_t kExceptionBreakpoint = 0x80000003;
inline constexpr uint32_t kExceptionSingleStep = 0x80000004;

// What a filter answers: go on with the fault's end of the process, or
// run the faulting code again (the filter repaired the cause).
inline constexpr int32_t kContinueSearch = 0;
inline constexpr int32_t kContinueExecution = -1;

// The exception code of a fault signal and its si_code.
uint32_t exception_code_of_signal(int signal, int code);

// Routes the fault signals to the filter; done when a filter is set.
void route_fault_signals();

}  // namespace platform::os
