// DBQ_STAT: the report the keywords choose, collected into the caller's
// memory.
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/points/deferred/deferred_points.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/entries/queries/name_records.h"
#include "debugger/engine/points/run_control/flow_state.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session_status/session_status.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr int32_t kCallStatus = 22;
constexpr subcommand_entry kStatus{20, kCallStatus, 27820, false};
constexpr uint16_t kNoRecords = 27821;
constexpr uint16_t kBadThreadKind = 27822;
constexpr uint16_t kUnexpectedStatus = 27823;
constexpr uint16_t kTraceBtu = 0x0016, kTraceDsc = 0x0018, kTraceFts = 0x001C, kTraceDts = 0x001D,
                   kTraceDcs = 0x001E, kTraceProgramName = 0x0033, kTraceThreadId = 0x0301;

// Only the record passed in is asked, and stat_collect passes the first. bit may combine several
// options, in which case one of them is enough.
bool chosen(const parsed_cmd* first, uint8_t bit) { return (first->option_flags & (kOptAll | bit)) != 0; }

// A null result means that no trace is being collected; with collecting on and keep at 250, the
// block reports 250.
FTS* flow_trace_status() {
  if ((ses_flow().flags & kCollecting) == 0) return nullptr;
  auto* fts = static_cast<FTS*>(alloc_or_leave(sizeof(FTS), kCallerPool, 1, 0));
  fts->keep = ses_flow().keep;
  return fts;
}

program_name_record* scope_status() {
  const prog_qual* scope = ses_operand().implicit_scope;
  if (scope == nullptr) return nullptr;
  prg_name_pair_record pair{};
  // A scope with a program node takes its names from that node, otherwise from the qualifier
  // itself. Both ways return 0 on failure, which ends the call with -3.
  const int made = scope->program != nullptr ? prg_name_pair(scope->program, &pair, kCallerPool)
                                             : qry_make_name_record(scope, &pair, kCallerPool);
  if (made == 0) leave_call(-3);
  auto* record = static_cast<program_name_record*>(alloc_or_leave(sizeof(program_name_record), kCallerPool, 1, 0));
  *record = {pair.first, pair.second, pair.kind_code};
  return record;
}

}  // namespace

// Every output place must be non-null, since all but thread are cleared unconditionally.
// *out.thread is written only when the current thread is chosen, so the caller has to set it
// beforehand.
uint16_t stat_collect(const parsed_cmd* resolved, const parsed_cmd* deferred, uint32_t thread,
                      const stat_outputs& out) {
  *out.breakpoints = *out.count_points = nullptr;
  *out.deferred_breakpoints = *out.deferred_count_points = nullptr;
  *out.flow_trace = nullptr;
  *out.data_traces = nullptr;
  *out.data_checks = nullptr;
  *out.scope = nullptr;
  // The keywords and the THREAD operand are read from this one record, the first resolved one if
  // there is any, and apply to both lists.
  const parsed_cmd* first = resolved != nullptr ? resolved : deferred;
  if (first == nullptr) svc_abort(kNoRecords);
  // The two lists are handled independently: with both present, loaded and waiting points are
  // reported side by side, and an absent list leaves its outputs null.
  if (resolved != nullptr) {
    if (chosen(first, kOptBreak)) *out.breakpoints = stat_points(resolved, kBreakpoints);
    if (chosen(first, kOptCount)) *out.count_points = stat_points(resolved, kCountPoints);
  }
  if (deferred != nullptr) {
    if (chosen(first, kOptBreak)) *out.deferred_breakpoints = stat_deferred(deferred, kDeferredBreak);
    if (chosen(first, kOptCount)) *out.deferred_count_points = stat_deferred(deferred, kDeferredCount);
  }
  // The default is one thread: the one passed in, or the selected thread when 0 is passed.
  uint32_t reported = thread != 0 ? thread : thr_selected();
  uint8_t kind = kThreadNumber;
  // THREAD matters only to the data traces and data checks, so it is not even examined when
  // neither is chosen.
  if (chosen(first, kOptDtrace | kOptDatachk) && first->thread_keyword != nullptr) {
    kind = first->thread_keyword->kind;
    // Only the first thread of the operand is used: THREAD(2) makes reported 2 even while thread 1
    // is selected. An operand without a thread item keeps the default, as does the one for all
    // threads, where kind tells the collectors to cover every thread.
    if (kind == kThreadsSelected || kind == kThreadNumber) {
      if (first->thread_keyword->first != nullptr) reported = first->thread_keyword->first->thread;
    } else if (kind != kThreadsAll) {
      svc_abort(kBadThreadKind);
    }
  }
  if (chosen(first, kOptFtrace)) *out.flow_trace = flow_trace_status();
  if (chosen(first, kOptDtrace)) *out.data_traces = stat_traces(kind, reported);
  if (chosen(first, kOptDatachk)) *out.data_checks = stat_checks(kind, reported);
  if (chosen(first, kOptScope)) *out.scope = scope_status();
  // Gives the selected thread, not reported, so a THREAD operand does not change this output.
  if (chosen(first, kOptCurrentThread)) *out.thread = thr_selected();
  return 0;
}

DEBUGENGINE_EXPORT int16_t DBQ_STAT(dbq_session* handle, const void* block, ERR** err, BTU** breakpoints,
                                    DSC** deferred_breakpoints, BTU** count_points, DSC** deferred_count_points,
                                    FTS** flow_trace, void** data_traces, DCS** data_checks,
                                    program_name_record** scope, uint32_t* thread) {
  // All nine places are required, whichever keywords are given, because stat_collect clears
  // outputs that were not chosen too.
  const bool places = breakpoints != nullptr && deferred_breakpoints != nullptr && count_points != nullptr &&
                      deferred_count_points != nullptr && flow_trace != nullptr && data_traces != nullptr &&
                      data_checks != nullptr && scope != nullptr && thread != nullptr;
  const stat_outputs out{breakpoints, deferred_breakpoints, count_points, deferred_count_points, flow_trace,
                         data_traces, data_checks, scope, thread};
  // Needed because stat_collect leaves the thread alone unless it is chosen; STAT SCOPE therefore
  // returns thread 0.
  if (places) *thread = 0;
  // Both lambdas dereference the output places, so they may run only when places is true. They
  // capture by reference and must not outlive this call.
  return run_subcommand(
      kStatus, handle, block, err, places, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        // The analysis result's first pointer is taken as the resolved records and its second as
        // the deferred ones; the order must match stat_collect. The 0 asks for the selected
        // thread.
        const uint16_t status = stat_collect(static_cast<const parsed_cmd*>(command.first),
                                             static_cast<const parsed_cmd*>(command.second), 0, out);
        // A status of 100 becomes the return code -3, while another nonzero status is treated as
        // an internal error.
        if (status == 100) return -3;
        if (status != 0) svc_abort(kUnexpectedStatus);
        return 0;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceBtu, *breakpoints, "実行中断点(BTU構造体)");
        trace.value(kTraceDsc, *deferred_breakpoints, "延期実行中断点(DSC構造体)");
        trace.value(kTraceBtu, *count_points, "通過カウント点(BTU構造体)");
        trace.value(kTraceDsc, *deferred_count_points, "延期通過カウント点(DSC構造体)");
        trace.value(kTraceFts, *flow_trace, "フロートレース(FTS構造体)");
        trace.value(kTraceDts, *data_traces, "データトレース(DTS構造体)");
        trace.value(kTraceDcs, *data_checks, "実行中断条件式(DCS構造体)");
        trace.value(kTraceProgramName, *scope, "暗黙プログラム修飾");
        trace.value(kTraceThreadId, thread, "暗黙スレッドＩＤ");
      });
}

}  // namespace debugengine
