#include "platform/os/processes/fault_signals.h"

#include <signal.h>

#include <atomic>
#include <cstring>

#include "platform/os/files/file_mapping.h"
#include "platform/os/processes/process.h"

namespace platform::os {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
std::atomic<bool> routed{false};

void on_fault(int signal, siginfo_t* info, void*) {
  // A read of a mapped file that was shortened under it is not a fault of
  // the program: the read answers false and the file is read the usual way.
  leave_faulted_view_copy(signal);
  ExceptionFilter filter = unhandled_exception_filter();
  if (filter != nullptr && filter(exception_code_of_signal(signal, info ? info->si_code : 0)) == kContinueExecution) {
    return;
  }
  // The fault ends the process as it would have without the filter: with
  // the default action, at once for a signal sent by raise() and when the
  // faulting instruction runs again for a real fault.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

// A stack of its own for the handler on the thread that routes the faults,
// unless that thread has one: a stack overflow then still reaches the
// filter. (The stack is kept for the life of the process.)
void use_alternate_stack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  constexpr size_t kSize = 64 * 1024;
  stack_t own{};
  own.ss_sp = new char[kSize];
  own.ss_size = kSize;
  sigaltstack(&own, nullptr);
}

}  // namespace

uint32_t exception_code_of_signal(int signal, int code) {
  switch (signal) {
    case SIGSEGV: return kExceptionAccessViolation;
    case SIGBUS: return code == BUS_ADRALN ? kExceptionDatatypeMisalignment : kExceptionInPageError;
    case SIGILL: return code == ILL_PRVOPC || code == ILL_PRVREG ? kExceptionPrivInstruction : kExceptionIllegalInstruction;
    case SIGTRAP: return code == TRAP_TRACE ? kExceptionSingleStep : kExceptionBreakpoint;
    case SIGFPE:
      switch (code) {
        case FPE_INTOVF: return kExceptionIntOverflow;
        case FPE_FLTDIV: return kExceptionFltDivideByZero;
        case FPE_FLTOVF: return kExceptionFltOverflow;
        case FPE_FLTUND: return kExceptionFltUnderflow;
        case FPE_FLTRES: return kExceptionFltInexactResult;
        case FPE_FLTINV: return kExceptionFltInvalidOperation;
        case FPE_FLTSUB: return kExceptionArrayBoundsExceeded;
        // An integer division by zero, or the signal a run-time routine
        // raises for its decimal division by zero.
        default: return kExceptionIntDivideByZero;
      }
    default: return 0;
  }
}

void route_fault_signals() {
  if (routed.exchange(true)) return;
  struct sigaction action {};
  use_alternate_stack();
  action.sa_sigaction = &on_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kFaultSignals) sigaction(signal, &action, nullptr);
}

}  // namespace platform::os
