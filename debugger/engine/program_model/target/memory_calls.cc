// eng_read_target and eng_write_target: debuggee memory by absolute or
// symbolic address.
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/program_model/target/address_forms.h"
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

// Moves bytes between a caller's buffer and debuggee memory, with one template serving both
// directions. A memory_call carries what differs between a read and a write apart from the library
// entry itself: the trace code, the two internal error numbers and the result map. The
// target_address built from the request settles the symbolic or absolute form before the library
// is called.
struct memory_call {
  int32_t trace_code;
  uint16_t null_error, suffix_error;
  const result_map& results;
};

template <typename Entry>
int transfer(const memory_call& call, const tgt_mem_request* request, Entry entry) {
  if (request == nullptr) svc_abort(call.null_error);
  target_address form;
  // A form that cannot be built for lack of memory ends here with 100, before anything is traced
  // or sent to the library.
  if (!form.build_or_refuse(request->module, request->section, request->offset, request->address, call.suffix_error))
    return 100;
  int32_t detail = 0;
  const int32_t amode = form.amode();
  const int32_t result = traced(
      call.trace_code, detail,
      [&](call_trace& trace) {
        trace_address_inputs(trace, &amode, form.info());
        trace.value(kTraceRecord, request->buffer, "buff");
        trace.value(kTraceCount, &request->size, "size");
      },
      [&] { return entry(ses_debuggee().dbginf, amode, form.info(), request->buffer, request->size, &detail); },
      kNoTrace);
  return map_result(call.results, result, detail);
}

}  // namespace

int eng_read_target(const tgt_mem_request* request) {
  return transfer({0x307, 10170, 10171, kReadResults}, request, dbqrdata);
}

int eng_write_target(const tgt_mem_request* request) {
  // Called ahead of the argument checks and the write, so it also covers a write that fails or
  // moves only some of its bytes (answer 4).
  ses_data_may_change();
  return transfer({0x308, 10180, 10181, kWriteResults}, request, dbqralte);
}

}  // namespace debugengine
