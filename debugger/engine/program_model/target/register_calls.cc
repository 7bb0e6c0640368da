// eng_get_registers: the registers a chain of requests asks of one thread.
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

// Fetches a thread's registers with one library call and hands the requested ones out along a
// linked chain. The chain is checked in full before the library is called, so a bad number ends
// the call before any node is filled. The values are read from the register block that the
// session's dbginf points to.
constexpr int32_t kRegistersTrace = 0x309;

// The order is that of regs->regi and of the request numbers, so a label moved here would name the
// wrong value in the trace: index 0 is gs, 11 is eip, 14 is esp and 16 is r8.
constexpr const char* kRegisterLabels[kRegisterCount] = {
    "dbginfp->regstr->regi.gs",  "dbginfp->regstr->regi.fs",  "dbginfp->regstr->regi.es",
    "dbginfp->regstr->regi.ds",  "dbginfp->regstr->regi.edi", "dbginfp->regstr->regi.esi",
    "dbginfp->regstr->regi.ebx", "dbginfp->regstr->regi.edx", "dbginfp->regstr->regi.ecx",
    "dbginfp->regstr->regi.eax", "dbginfp->regstr->regi.ebp", "dbginfp->regstr->regi.eip",
    "dbginfp->regstr->regi.cs",  "dbginfp->regstr->regi.eflags", "dbginfp->regstr->regi.esp",
    "dbginfp->regstr->regi.ss",  "dbginfp->regstr->regi.r8",  "dbginfp->regstr->regi.r9",
    "dbginfp->regstr->regi.r10", "dbginfp->regstr->regi.r11", "dbginfp->regstr->regi.r12",
    "dbginfp->regstr->regi.r13", "dbginfp->regstr->regi.r14", "dbginfp->regstr->regi.r15"};

}  // namespace

void eng_get_registers(uint32_t thread, register_request* request) {
  if (request == nullptr) svc_abort(10190);
  // A number the library has no register for is the engine's own mistake.
  for (const register_request* node = request; node != nullptr; node = node->next)
    if (node->number >= kRegisterCount) svc_abort(10191);
  ::dbginf* info = ses_debuggee().dbginf;
  int32_t detail = 0;
  const int32_t result = traced(
      kRegistersTrace, detail, [&](call_trace& trace) { trace.value(kTraceCount, &thread, "threadid"); },
      [&] { return dbqrregi(info, thread, &detail); },
      [&](call_trace& trace) {
        for (int32_t i = 0; i < kRegisterCount; ++i)
          trace.value(kTraceAddress, &info->regs->regi[i], kRegisterLabels[i]);
      });
  // This has to come before the copy below: results that raise an internal error leave the call
  // here, and no node receives a value from a failed query.
  map_result(kRegisterResults, result, detail);
  // Each number indexes the block directly, so a node with number 9 gets regi[9], labelled eax
  // above. Two nodes with the same number both get the value.
  for (register_request* node = request; node != nullptr; node = node->next) node->value = info->regs->regi[node->number];
}

}  // namespace debugengine
