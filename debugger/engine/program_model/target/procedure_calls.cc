// Work done inside the debuggee: memory mapped and unmapped there
// (eng_alloc_target, eng_free_target) and routines run on one of its
// threads with one word (eng_run_procedure, eng_run_procedure_on_thread).
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

// Has the library map or unmap memory inside the debuggee and run routines there with a single
// 64-bit parameter. Both run wrappers go through run and differ in the entry, the thread and the
// result map they pass. They report a possible data change first, since code running in the
// debuggee can alter its memory.
constexpr int32_t kAllocTrace = 0x30b;
constexpr int32_t kFreeTrace = 0x30c;
constexpr int32_t kProcedureTrace = 0x30d;
constexpr uint16_t kReasonNoMemory = 0;
constexpr uint16_t kReasonNotNow = 7;

// The on_thread flag decides only whether the thread number is traced; the library gets the number
// either way, and 0 leaves the choice of thread open.
int run(const result_map& results, uint64_t procedure, uint32_t thread, uint64_t parameter, bool on_thread) {
  // The library gets the address of this function's own copy of the parameter, with size 8, so the
  // copy must stay alive until dbqrprog returns.
  proginf program{procedure, sizeof parameter, 0, &parameter};
  const uint32_t words = program.prmtsize;
  int32_t detail = 0;
  const int32_t result = traced(
      kProcedureTrace, detail,
      [&](call_trace& trace) {
        if (on_thread) trace.value(kTraceCount, &thread, "threadid");
        trace.value(kTraceAddress, &program.prgminaddr, "progp->prgminaddr");
        trace.value(kTraceCount, &words, "progp->prmtsize");
        trace.value(kTraceRecord, program.prmtptr, "progp->prmtptr");
      },
      [&] { return dbqrprog(ses_debuggee().dbginf, thread, &program, &detail); },
      [&](call_trace& trace) { trace.value(kTraceAddress, &program.funccd, "progp->funccd"); });
  return map_result(results, result, detail);
}

}  // namespace

uint64_t eng_alloc_target(uint32_t size, uint16_t* reason) {
  if (reason == nullptr) svc_abort(10230);
  uint64_t address = 0;
  const uint64_t wanted = size;
  int32_t detail = 0;
  const int32_t result = traced(
      kAllocTrace, detail, [&](call_trace& trace) { trace.value(kTraceCount, &size, "size"); },
      [&] { return dbqrmalc(ses_debuggee().dbginf, wanted, &address, &detail); },
      [&](call_trace& trace) { trace.value(kTraceAddress, &address, "addr"); });
  // The reason is 0 both for success and for no memory, so a caller must test the returned address
  // before it looks at the reason. An answer of 7 is passed on as it is, and any other nonzero
  // answer counts as no memory.
  switch (map_result(kAllocResults, result, detail)) {
    case 0: *reason = 0; return address;
    case kReasonNotNow: *reason = kReasonNotNow; return 0;
    default: *reason = kReasonNoMemory; return 0;
  }
}

void eng_free_target(uint64_t address) {
  if (address == 0) svc_abort(10240);
  int32_t detail = 0;
  const int32_t result = traced(
      kFreeTrace, detail, [&](call_trace& trace) { trace.value(kTraceAddress, &address, "addr"); },
      [&] { return dbqrmfre(ses_debuggee().dbginf, address, &detail); }, kNoTrace);
  // The answer is dropped, but the call is still needed: it raises the internal errors that some
  // results stand for.
  map_result(kFreeResults, result, detail);
}

int eng_run_procedure(uint64_t parameter) {
  ses_data_may_change();
  // The entry is 0 until the runtime has been hooked and again after it is unloaded, so the
  // runtime must be loaded when this is called.
  return run(kRunProcedureResults, ses_debuggee().request_entry, 0, parameter, false);
}

int eng_run_procedure_on_thread(uint64_t procedure, uint32_t thread, uint64_t parameter) {
  ses_data_may_change();
  return run(kRunOnThreadResults, procedure, thread, parameter, true);
}

}  // namespace debugengine
