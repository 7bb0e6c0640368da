// eng_start_target and eng_quit_target: the session's dbginf lives from a
// successful start (or attach) to a successful quit.
#include <cstring>

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/start_refusals.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

// Opens and closes the session's hold on a debuggee, by starting or attaching and later by
// quitting or detaching. A non-null dbginf in the debuggee state marks a live target: a start
// refuses to run over one, and a quit without one returns at once. A successful start stores
// dbginf, fills the first event and hooks the runtime if it is already loaded. A quit resets the
// whole state, so that the next start finds nothing left over.
constexpr int32_t kStartTrace = 0x300;
constexpr int32_t kQuitTrace = 0x301;

// Reads through info at once, so it may run only after the library has set that pointer.
void trace_started(call_trace& trace, const ::dbginf* info) {
  trace.value(kTraceRecord, info, "dbginfp");
  trace.value(kTraceCount, &info->brk.dwDBGThreadId, "dbginfp->brk.dwDBGThreadId");
  trace.value(kTraceCount, &info->loadno, "dbginfp->loadno");
  for (uint32_t i = 0; i < info->loadno; ++i) {
    const lmntxt* module = info->lmntxtpp[i];
    trace.indexed(kTraceText, module->loadname, "dbginfp->lmntxtpp[%u]->loadname", i);
    trace.indexed(kTraceText, module->pathname, "dbginfp->lmntxtpp[%u]->pathname", i);
    trace.indexed(kTraceAddress, &module->dwTextStart, "dbginfp->lmntxtpp[%u]->dwTextStart", i);
    trace.indexed(kTraceAddress, &module->dwTextEnd, "dbginfp->lmntxtpp[%u]->dwTextEnd", i);
  }
}

}  // namespace

int eng_start_target(const start_request* request, target_event* event) {
  if (request == nullptr) svc_abort(10100);
  if (event == nullptr) svc_abort(10101);
  ses_data_may_change();
  if (ses_debuggee().dbginf != nullptr) svc_abort(10102);
  ::dbginf* info = nullptr;
  int32_t detail = 0;
  const int32_t result = traced(
      kStartTrace, detail,
      [&](call_trace& trace) {
        trace.value(kTraceText, request->program_name, "LoadName");
        trace.value(kTraceText, request->parameters, "Parmp");
      },
      [&] {
        // The process ID selects the entry: with 0 the program is started with its parameters,
        // while with 4711 that process is attached to and the parameters are not passed.
        return request->process_id != 0
                   ? dbqractv(request->program_name, request->process_id, 0, nullptr, request->control, &info,
                              &detail)
                   : dbqrexec(request->program_name, request->parameters, 0, nullptr, request->control, &info,
                              &detail);
      },
      [&](call_trace& trace) { trace_started(trace, info); });
  // This needs the raw result and detail, and it comes before map_result because that call may not
  // return when the result stands for an internal error.
  eng_tell_refusal(*request, result, detail);
  const int answer = map_result(kStartResults, result, detail);
  if (answer != 0) return answer;

  // Must be stored before eng_hook_runtime below, whose lookups and memory write reach the library
  // through the session's dbginf.
  ses_debuggee().dbginf = info;
  event->process_id = info->process_id;
  event->thread = info->brk.dwDBGThreadId;
  event->sys_thread_id = info->brk.system_thread_id;
  event->suspend_count = info->brk.suspend_count;
  event->thread_words[0] = event->thread_words[1] = 0;
  event->priority = info->brk.priority;
  event->kind = request->process_id != 0 ? kTargetAttached : kTargetStarted;
  event->module_count = info->loadno;
  // The table still belongs to the library and is only lent to the event, so the receiver must not
  // free it.
  event->module_table = info->lmntxtpp;
  eng_hook_runtime(info->loadno, info->lmntxtpp);
  return 0;
}

void eng_quit_target() {
  debuggee_state& debuggee = ses_debuggee();
  if (debuggee.dbginf == nullptr) return;
  int32_t detail = 0;
  // An attach asked to detach at the end lets the process run on.
  const start_request* request = ses_start().request;
  // All three conditions are needed. A program that was started (process ID 0) is ended by
  // dbqrquit even when detach is set, and so is an attached one when detach is 0.
  const bool detaching = request != nullptr && request->process_id != 0 && request->detach != 0;
  const int32_t result = traced(
      kQuitTrace, detail, kNoTrace,
      [&] { return detaching ? dbqrdtch(debuggee.dbginf, &detail) : dbqrquit(debuggee.dbginf, &detail); },
      kNoTrace);
  // When a result raises an internal error the call ends here, so the state below is kept and
  // dbginf still marks the target as live.
  map_result(kQuitResults, result, detail);
  // The addresses name places in a process that is gone: a later start
  // without the runtime must not take its breakpoints for runtime notices.
  debuggee.dbginf = nullptr;
  debuggee.hook_address = 0;
  debuggee.request_entry = 0;
  debuggee.alt_debug_entry = 0;
  // So do the blocks mapped there for runtime requests.
  debuggee.request_block = 0;
  debuggee.pcob_block = 0;
  debuggee.pcob_size = 0;
}

// Reading clears the flag, so one attach is reported to one caller; later calls get 0 until the
// flag is set again.
uint16_t ses_take_attach_flag() {
  const uint16_t attached = ses_start().attached;
  ses_start().attached = 0;
  return attached;
}

}  // namespace debugengine
