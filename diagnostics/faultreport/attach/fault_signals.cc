/*
 * Translates a fault signal and its si_code into an exception code through one table searched from
 * the top.
 */
#include "diagnostics/faultreport/attach/fault_signals.h"

#include <signal.h>

namespace faultreport {

namespace {

struct CodeRow {
  int signal;
  int code;  // 0: any other
  uint32_t exception;
};

// The first match wins, so a signal's row with code 0 must follow its specific rows. SIGFPE with
// FPE_FLTINV matches no specific row and ends at 0xC0000090; FPE_INTDIV stops earlier at
// 0xC0000094.
constexpr CodeRow kRows[] = {
    {SIGSEGV, 0, 0xC0000005},          {SIGBUS, BUS_ADRALN, 0x80000002}, {SIGBUS, 0, 0xC0000006},
    {SIGFPE, FPE_INTDIV, 0xC0000094},  {SIGFPE, FPE_INTOVF, 0xC0000095}, {SIGFPE, FPE_FLTDIV, 0xC000008E},
    {SIGFPE, FPE_FLTOVF, 0xC0000091},  {SIGFPE, FPE_FLTUND, 0xC0000093}, {SIGFPE, FPE_FLTRES, 0xC000008F},
    {SIGFPE, FPE_FLTSUB, 0xC000008C},  {SIGFPE, 0, 0xC0000090},          {SIGILL, ILL_PRVOPC, 0xC0000096},
    {SIGILL, ILL_PRVREG, 0xC0000096},  {SIGILL, 0, 0xC000001D},
};

}  // namespace

bool is_fault_signal(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

uint32_t fault_exception_code(int signal, int code) {
  for (const CodeRow& row : kRows)
    if (row.signal == signal && (row.code == code || row.code == 0)) return row.exception;
  return 0;
}

}  // namespace faultreport
