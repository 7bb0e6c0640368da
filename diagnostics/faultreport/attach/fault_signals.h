// The exception code a fault signal stands for, by signal and si_code:
//   SIGSEGV                         C0000005 access violation
//   SIGBUS  BUS_ADRALN              80000002 datatype misalignment
//   SIGBUS  other                   C0000006 in-page error
//   SIGFPE  FPE_INTDIV              C0000094 integer divide by zero
//   SIGFPE  FPE_INTOVF              C0000095 integer overflow
//   SIGFPE  FPE_FLTDIV              C000008E float divide by zero
//   SIGFPE  FPE_FLTOVF              C0000091 float overflow
//   SIGFPE  FPE_FLTUND              C0000093 float underflow
//   SIGFPE  FPE_FLTRES              C000008F float inexact result
//   SIGFPE  FPE_FLTSUB              C000008C array bounds exceeded
//   SIGFPE  FPE_FLTINV, other       C0000090 float invalid operation
//   SIGILL  ILL_PRVOPC, ILL_PRVREG  C0000096 privileged instruction
//   SIGILL  other                   C000001D illegal instruction
#pragma once

#include <cstdint>

namespace faultreport {

// Whether the signal is one of the four faults above.
bool is_fault_signal(int signal);
uint32_t fault_exception_code(int signal, int code);

}  // namespace faultreport
