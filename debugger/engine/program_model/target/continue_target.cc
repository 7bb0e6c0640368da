// eng_continue_target: the debuggee runs to its next reportable event,
// which becomes a target event. A module load hooks the runtime before the
// event goes back, so that its flag is set before the event is handled.
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/program_model/target/address_forms.h"
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr int32_t kContinueTrace = 0x306;

void trace_event(call_trace& trace, const struct brk& event) {
  trace.value(kTraceI32, &event.type, "dbginfp->brk.type");
  trace.value(kTraceU32, &event.signalno, "dbginfp->brk.signalno");
  trace.value(kTraceCount, &event.dwDBGThreadId, "dbginfp->brk.dwDBGThreadId");
  trace.value(kTraceText, event.brakeldmnamep, "dbginfp->brk.brakeldmnamep");
  trace.value(kTraceText, event.progid_name_ptr, "dbginfp->brk.progid_name_ptr");
  trace.value(kTraceCount, &event.brakesectntype, "dbginfp->brk.brakesectntype");
  trace.value(kTraceAddress, &event.brakeaddrs, "dbginfp->brk.brakeaddrs");
  trace.value(kTraceU32, &event.brakoffset, "dbginfp->brk.brakoffset");
  trace.value(kTraceU32, &event.exitcode, "dbginfp->brk.exitcode");
}

// The event kind of a reported type; types the library never reports to
// the engine are internal errors.
uint16_t event_kind(const struct brk& event, uint64_t hook_address) {
  switch (event.type) {
    case kEventBreakpoint:
      return hook_address != 0 && event.brakeaddrs == hook_address ? kTargetRuntimeNotice : kTargetBreakpoint;
    case kEventInterrupt: return kTargetInterrupted;
    case kEventModuleLoaded: return kTargetModulesLoaded;
    case kEventModuleUnloaded: return kTargetModulesUnloaded;
    case kEventLastChance: return kTargetLastChance;
    case kEventProcessEnded: return kTargetProcessEnded;
    case kEventThreadCreated: return kTargetThreadCreated;
    case kEventThreadEnded: return kTargetThreadEnded;
    case kEventFirstChance: return kTargetFirstChance;
    case 7: svc_abort(10123);
    case 11: svc_abort(10124);
    default: svc_abort(10125);
  }
}

// 0, or 100 when the event's location cannot be made.
int convert_event(const ::dbginf* info, target_event* out) {
  const struct brk& event = info->brk;
  out->kind = event_kind(event, ses_debuggee().hook_address);
  switch (out->kind) {
    case kTargetLastChance:
    case kTargetFirstChance: out->signal_no = event.signalno; break;
    case kTargetProcessEnded:
    case kTargetThreadEnded: out->exit_code = event.exitcode; break;
    case kTargetModulesLoaded:
    case kTargetModulesUnloaded:
      out->module_count = info->loadno;
      out->module_table = info->lmntxtpp;
      break;
    default: break;
  }
  out->thread = event.dwDBGThreadId;
  if (eng_make_location(&out->location, kSessionPool, event.brakeldmnamep, event.progid_name_ptr,
                        event.brakesectntype, event.brakoffset, event.brakeaddrs) == 0)
    return 100;
  out->sys_thread_id = event.system_thread_id;
  out->suspend_count = event.suspend_count;
  out->priority = event.priority;
  out->thread_words[0] = out->thread_words[1] = 0;
  if (out->kind == kTargetModulesLoaded) eng_hook_runtime(info->loadno, info->lmntxtpp);
  if (out->kind == kTargetModulesUnloaded) eng_runtime_unloaded(info->loadno, info->lmntxtpp);
  return 0;
}

}  // namespace

int eng_continue_target(int32_t no_step_over, int32_t report_first_chance, target_event* event) {
  if (event == nullptr) svc_abort(10120);
  ses_data_may_change();
  ::dbginf* info = ses_debuggee().dbginf;
  int32_t detail = 0;
  const int32_t result = traced(
      kContinueTrace, detail, kNoTrace, [&] { return dbqrcont(info, no_step_over, report_first_chance, &detail); },
      [&](call_trace& trace) { trace_event(trace, info->brk); });
  const int answer = map_result(kContinueResults, result, detail);
  return answer != 0 ? answer : convert_event(info, event);
}

}  // namespace debugengine
