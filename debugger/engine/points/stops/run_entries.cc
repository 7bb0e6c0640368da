// DBQ_CONT and DBQ_RUNT: the subcommand checked, the run prepared, the
// debuggee run to its next reportable stop, and the stop described.
#include <cstring>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/entries/commands/stop_position.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/points/run_control/run_until.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/entry_trace.h"
#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/entries/session/session_start.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/points/stops/run_to_stop.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kSubcommandCont = 5;
constexpr uint16_t kSubcommandRunt = 6;
// The two code groups share no bit: 24 is 8 + 16 and 96 is 32 + 64, together 120, so one call sets
// or clears all four.
constexpr uint16_t kTraceSwitchCodes = 24 | 96;

// Both entry points fill this one record, so they share the checks, the run and the tracing, and
// run_target alone selects where they differ.
struct run_args {
  bool run_target;  // RUNT
  const void* subcommand;
  ERR** err;
  uint16_t notification_mode;
  uint16_t* resume_kind;
  EVT* evt;
  RPO** rpo;
  THA* tha;
  CCD** ccd;
};

// Mode 1 starts the notifying trace and mode 0 stops it. Any other value is an internal error
// whose code comes from the caller, so that 10628 points to RUNT and 10625 to CONT.
void apply_notification_mode(uint16_t mode, uint16_t internal) {
  if (mode == 1) {
    if (ftr_start(0, 0) == 0) leave_call(-3);
  } else if (mode == 0) {
    ftr_stop(0);
  } else {
    svc_abort(internal);
  }
}

// Everything that can refuse the subcommand comes before the debuggee moves; after the stop the
// outputs are filled in an order in which later steps use the results of earlier ones.
int16_t run(const run_args& args) {
  // A session whose start ended by an internal error has no debuggee.
  if (ses_run().threads == nullptr || ses_debuggee().dbginf == nullptr) leave_call(-5);
  // The run's own entry records: the parser's key, the trace code and the
  // internal error of a step that answers what no step may.
  const subcommand_entry entry = args.run_target ? subcommand_entry{kSubcommandRunt, kCallRunTarget, 10626, true}
                                                 : subcommand_entry{kSubcommandCont, kCallContinue, 10623, true};
  analysed_command command;
  if (const int16_t refused = parse_and_analyse(entry, args.subcommand, &command); refused != 0) return refused;
  auto* first = static_cast<parsed_cmd*>(command.first);
  auto* second = static_cast<parsed_cmd*>(command.second);
  // Only a run target has records that wait for programs not loaded yet,
  // and only its records may all wait.
  if ((first == nullptr && !args.run_target) || (first == nullptr && second == nullptr) ||
      (second != nullptr && !args.run_target))
    svc_abort(10624);
  // A suspended debuggee is an ordinary refusal with answer 1, not a failure. The flag selects the
  // queued message: 4004 for RUNT, 4020 for CONT.
  if (ses_check_runnable(args.run_target ? 1 : 0) == 0) return 1;
  if (args.run_target) {
    // The target is set up before the notification mode is touched, so a refused target leaves the
    // flow trace as it was.
    if (const int16_t answer = step_result(runt_setup(first, second), 10627); answer != 0) return answer;
    ses_reset_run_flags();
    apply_notification_mode(args.notification_mode, 10628);
  } else {
    ses_reset_run_flags();
    apply_notification_mode(args.notification_mode, 10625);
    // Only CONT clears the run target state; on the other branch runt_setup has just built it.
    runt_clear();
    ses_run().flags |= 1;
    // Asked after the notification mode is applied, because the answer depends on the flow-trace
    // flags.
    ses_set_switches(kTraceSwitchCodes, ses_trace_or_checks_active());
  }

  // A back trace never outlives the stop at which it began.
  bktr_reset();
  EVT* evt = args.evt;
  // The handlers fill just the fields of their own event, and the test of notice_data below relies
  // on the null set here.
  std::memset(evt, 0, sizeof *evt);
  // With wait set this returns once a stop is reportable, so its answer needs no test.
  evt_run_to_stop(evt, 1);
  ses_run().last_type = evt->type;
  ses_run().last_flags = evt->flags;
  ses_run().last_detail = evt->detail;
  // The datum is the two bytes at offset 6 of the copied notice and stays 0 for events without
  // one. They are copied as bytes, so their alignment does not matter.
  ses_run().last_datum = 0;
  if (evt->notice_data != nullptr)
    std::memcpy(&ses_run().last_datum, static_cast<const char*>(evt->notice_data) + 6, sizeof(uint16_t));
  const uint32_t thread = thr_current_session();
  const bool module_or_thread = evt->type == kEvtModulesLoaded || evt->type == kEvtModulesUnloaded ||
                                evt->type == kEvtThreadStarted || evt->type == kEvtThreadEnded;
  // Comes before evt_stop_reason, which needs the statement flag, and that in turn comes before
  // the copy of the subcommand list it chooses.
  const uint16_t statement_flag = thr_fill_rpo(thread, args.rpo, module_or_thread ? 1 : 0, kCallerPool);
  thr_fill_tha(args.tha, thread);
  evt_stop_reason(evt->type, evt->flags, evt->detail, ses_run().last_datum, thread, statement_flag);
  *args.ccd = ses_copy_subcommands(kCallerPool);
  if (*args.ccd == nullptr) leave_call(-2);
  *args.resume_kind = args.run_target ? 1 : 0;
  return 0;
}

// The stop is traced for answer 0 alone, since after any other the outputs may not be filled. The
// error information is traced for 1 as well, where a refusal has left its message.
void trace_outputs(entry_trace& trace, const run_args& args, const int16_t* result) {
  trace.finished();
  if (*result == 0) {
    trace.value(kTraceWord, args.resume_kind, "再開種別");
    trace.value(kTraceEvt, args.evt, "イベント情報(EVT構造体)");
    trace.value(kTraceRpo, *args.rpo, "停止位置(RPO構造体)");
    trace.value(kTraceTha, args.tha, "スレッド属性(THA構造体)");
    trace.value(kTraceCcd, *args.ccd, "サブコマンド一覧(CCD構造体)");
  }
  if (*result == 0 || *result == 1) trace.value(kTraceErr, *args.err, "エラー情報(ERR構造体)");
  trace.result(result);
}

// The lock is held for the whole run, so other callers that take it wait until this one ends. An
// unknown session or a null output pointer answers 2 before the session is entered and before a
// trace record is opened.
int16_t run_entry(dbq_session* handle, const run_args& args) {
  std::lock_guard hold(engine_entry_lock());
  if (!ses_is_session(handle)) return 2;
  if (args.err == nullptr || args.resume_kind == nullptr || args.evt == nullptr || args.rpo == nullptr ||
      args.tha == nullptr || args.ccd == nullptr)
    return 2;
  ses_enter(handle);
  entry_trace trace(args.run_target ? kCallRunTarget : kCallContinue);
  trace.open();
  trace.value(kTraceWord, args.subcommand, "サブコマンド");
  trace.value(kTraceWord, &args.notification_mode, "通知モード");
  uint16_t characteristic = 0;
  // The first two bytes of the subcommand go to the trace; a null subcommand is traced as 0 and
  // left to the parser.
  if (args.subcommand != nullptr) std::memcpy(&characteristic, args.subcommand, sizeof characteristic);
  trace.started(characteristic);
  *args.err = nullptr;
  *args.rpo = nullptr;
  *args.ccd = nullptr;
  // The three output pointers are null by now, so a run that is refused or left early hands back
  // no stale pointer.
  const int16_t result = run_in_entry_frame(handle, args.err, [&] { return run(args); });
  trace_outputs(trace, args, &result);
  return result;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_CONT(dbq_session* handle, const void* subcommand, ERR** err,
                                    uint16_t notification_mode, uint16_t* resume_kind, EVT* evt, RPO** rpo,
                                    THA* tha, CCD** ccd) {
  return run_entry(handle, {false, subcommand, err, notification_mode, resume_kind, evt, rpo, tha, ccd});
}

DEBUGENGINE_EXPORT int16_t DBQ_RUNT(dbq_session* handle, const void* subcommand, ERR** err,
                                    uint16_t notification_mode, uint16_t* resume_kind, EVT* evt, RPO** rpo,
                                    THA* tha, CCD** ccd) {
  return run_entry(handle, {true, subcommand, err, notification_mode, resume_kind, evt, rpo, tha, ccd});
}

}  // namespace debugengine
