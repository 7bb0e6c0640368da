// DBQ_RRUN: the debuggee started again from its beginning within the same
// session; the point commands keep or cancel their points by the CANCEL
// bits and report what could not be carried over.
#include <cstring>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/program_model/programs/module_life_cycle.h"
#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr subcommand_entry kRerun{9, kCallRerun, 14520, false};
constexpr uint16_t kRerunRecords = 14521;
constexpr uint16_t kBothStopRecords = 14522;
constexpr uint16_t kRunUntilLeft = 14523;
constexpr uint16_t kRerunAnnounced = 12;
// The debuggee could not be started again; insert: the target's answer.
constexpr uint16_t kRestartRefused = 4091;

struct rerun_places {
  void** cid;
  void** breakpoint_errors;
  void** count_point_errors;
  void** dtrace_errors;
  void** datachk_errors;
  void** umt;
  LID** lid;
  void** dte;
  void** dce;
  uint32_t* process_id;
  TLT** tlt;
};

// The record of one output from whichever of the two stop records holds it.
void* one_of(void* before, void* after) {
  if (before != nullptr && after != nullptr) svc_abort(kBothStopRecords);
  return before != nullptr ? before : after;
}

void collect(const EVT& before, const EVT& after, const rerun_places& places) {
  if (before.run_target != nullptr || after.run_target != nullptr) svc_abort(kRunUntilLeft);
  *places.cid = one_of(before.invalid_ids, after.invalid_ids);
  *places.breakpoint_errors = one_of(before.breakpoints, after.breakpoints);
  *places.count_point_errors = one_of(before.count_points, after.count_points);
  *places.dtrace_errors = one_of(before.dtrace_entries, after.dtrace_entries);
  *places.datachk_errors = one_of(before.datachk_entries, after.datachk_entries);
  *places.umt = one_of(before.dropped_units, after.dropped_units);
  *places.dte = one_of(before.dtrace_fired, after.dtrace_fired);
  *places.dce = one_of(before.datachk_fired, after.datachk_fired);
}

void clear_stop_fields() {
  run_state& run = ses_run();
  run.evt = nullptr;
  run.last_type = run.last_flags = 0;
  run.last_detail = run.last_datum = 0;
}

int16_t rerun(const analysed_command& command, const rerun_places& places) {
  run_state& run = ses_run();
  if (run.threads == nullptr) leave_call(-5);
  if (command.first == nullptr || command.second != nullptr) svc_abort(kRerunRecords);
  ses_reset_run_flags();
  bktr_reset();
  ses_clear_stop_data(0);
  run.rerun_keep = opr_rerun_cancels(command.first);

  EVT before{};
  run.evt = &before;
  thr_apply_event(kRerunAnnounced, 0);
  // The point commands keep or cancel their points (module hooks 12, 13).
  dbi_update_modules(kTargetEnded, nullptr, &before);
  clear_stop_fields();

  eng_quit_target();
  thr_table_free(run.threads);
  run.threads = nullptr;

  EVT start{};
  EVT after{};
  uint32_t process_id = 0;
  if (const int answer = ses_start_debuggee(&start, &after, &process_id, false); answer != 0) {
    // The old debuggee has ended; the session stays for DBQ_QUIT.
    svc_add_message(kRestartRefused, "%d", answer);
    return 1;
  }
  collect(before, after, places);
  if (places.lid != nullptr) *places.lid = ses_build_lid(kCallerPool);
  if (places.process_id != nullptr) *places.process_id = 0;
  if (places.tlt != nullptr) *places.tlt = thr_build_tlt(kCallerPool);
  evt_stop_reason(kEvtStart, 0, 0, 0, thr_current_session(), 0);
  return 0;
}

void trace_outputs(entry_trace& trace, const rerun_places& places) {
  trace.value(kTraceCid, *places.cid, "無効サブコマンドID(CID構造体)");
  trace.value(kTraceLer, *places.breakpoint_errors, "実行中断点エラー情報(LER構造体)");
  trace.value(kTraceLer, *places.count_point_errors, "通過カウント点エラー情報(LER構造体)");
  trace.value(kTraceLer, *places.dtrace_errors, "DTRACEエラー情報(LER構造体)");
  trace.value(kTraceLer, *places.datachk_errors, "DATACHKエラー情報(LER構造体)");
  trace.value(kTraceUmt, *places.umt, "不整合翻訳単位(UMT構造体)");
  if (places.lid != nullptr) trace.value(kTraceLid, *places.lid, "ロードモジュール情報(LID構造体)");
  trace.value(kTraceDte, *places.dte, "DTRACE情報(DTE構造体)");
  trace.value(kTraceDce, *places.dce, "DATACHK情報(DCE構造体)");
  if (places.process_id != nullptr) trace.value(kTraceValue32, places.process_id, "プロセスID");
  if (places.tlt != nullptr) trace.value(kTraceTlt, *places.tlt, "スレッド情報(TLT構造体)");
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_RRUN(dbq_session* handle, const void* block, ERR** err, void** cid,
                                    void** breakpoint_errors, void** count_point_errors, void** dtrace_errors,
                                    void** datachk_errors, void** umt, LID** lid, void** dte, void** dce,
                                    uint32_t* process_id, TLT** tlt) {
  if (err != nullptr) *err = nullptr;
  if (umt != nullptr) *umt = nullptr;
  const rerun_places places{cid, breakpoint_errors, count_point_errors, dtrace_errors, datachk_errors,
                            umt, lid, dte, dce, process_id, tlt};
  const bool given = cid != nullptr && breakpoint_errors != nullptr && count_point_errors != nullptr &&
                     dtrace_errors != nullptr && datachk_errors != nullptr && umt != nullptr && dte != nullptr &&
                     dce != nullptr;
  return run_subcommand(
      kRerun, handle, block, err, given, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        for (void** place : {cid, breakpoint_errors, count_point_errors, dtrace_errors, datachk_errors, dte, dce})
          *place = nullptr;
        return rerun(command, places);
      },
      [&](entry_trace& trace) { trace_outputs(trace, places); });
}

}  // namespace debugengine
