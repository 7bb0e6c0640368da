// eng_set_break and eng_delete_break: breakpoints planted at a location in
// either form. Lifting one where none stands is harmless at an absolute
// address (the caller's list may be older than the debuggee's state) and
// an engine fault at a symbolic one.
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/program_model/target/address_forms.h"
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr int32_t kSetTrace = 0x304;
constexpr int32_t kDeleteTrace = 0x305;

using break_entry = int32_t (*)(::dbginf*, int32_t, addrinf*, int32_t*);

struct break_call {
  int32_t trace_code;
  break_entry entry;
  uint16_t null_error, suffix_error, no_form_error;
};

// 1 done, 0 no memory; the library result mapped through `results`.
int planted(const break_call& call, const tgt_location* location, const result_map& absolute,
            const result_map& symbolic) {
  if (location == nullptr) svc_abort(call.null_error);
  const bool named = location->module != nullptr && location->section != nullptr;
  if (!named && location->address == 0) svc_abort(call.no_form_error);
  target_address form;
  if (!form.build_or_refuse(location->module, location->section, location->offset, location->address,
                            call.suffix_error))
    return 0;
  int32_t detail = 0;
  const int32_t amode = form.amode();
  const int32_t result = traced(
      call.trace_code, detail, [&](call_trace& trace) { trace_address_inputs(trace, &amode, form.info()); },
      [&] { return call.entry(ses_debuggee().dbginf, amode, form.info(), &detail); }, kNoTrace);
  return map_result(named ? symbolic : absolute, result, detail);
}

}  // namespace

int eng_set_break(const tgt_location* location) {
  return planted({kSetTrace, dbqrsbrk, 10150, 10151, 10152}, location, kSetBreakResults, kSetBreakResults);
}

int eng_delete_break(const tgt_location* location) {
  return planted({kDeleteTrace, dbqrdbrk, 10160, 10161, 10162}, location, kDeleteAbsoluteBreakResults,
                 kDeleteSymbolicBreakResults);
}

}  // namespace debugengine
