// DBQ_WHER and DBQ_THL: where the selected thread stands, and the list of
// the debuggee's threads with where each stands.
#include "debugger/engine/entries/commands/stop_position.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/entries/commands/thread_list.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/operands/analysis/operand_analysis.h"

namespace debugengine {
namespace {

constexpr subcommand_entry kWhere{19, kCallWhere, 14010, false};
constexpr subcommand_entry kThreadList{26, kCallThreadList, 14011, true};
constexpr uint16_t kNoThreadOperand = 14012;

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_WHER(dbq_session* handle, const void* block, ERR** err, RPO* rpo) {
  return run_subcommand(
      kWhere, handle, block, err, rpo != nullptr, no_inputs,
      [&](const analysed_command&) -> int16_t {
        require_debuggee();
        thr_fill_rpo(rpo, thr_current_session(), kCallerPool, 0);
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceRpo, rpo, "中断位置(RPO構造体)"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_THL(dbq_session* handle, const void* block, ERR** err, thread_info_list** list) {
  return run_subcommand(
      kThreadList, handle, block, err, list != nullptr, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        uint32_t thread = 0;
        if (opr_thread_operand(command.first, &thread) == 0) svc_abort(kNoThreadOperand);
        return thr_list_build(thread, list) != 0 ? 0 : -3;
      },
      [&](entry_trace& trace) { trace.value(kTraceThreadList, *list, "スレッド情報一覧"); });
}

}  // namespace debugengine
