// DBQ_CTH: the thread the operand names becomes the selected thread.
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/entries/commands/stop_position.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/entries/thread_commands/thread_commands.h"

namespace debugengine {
namespace {

constexpr int32_t kCallCurrentThread = 29;
constexpr subcommand_entry kCurrentThread{27, kCallCurrentThread, 27700, true};
constexpr uint16_t kNotSelectable = 27701;
constexpr uint16_t kNoSubcommands = 27702;
constexpr uint16_t kNoThread = 27703;

}  // namespace

void cth_select(uint32_t thread, RPO* rpo, THA* tha, CCD** ccd) {
  if (thr_check_selectable(thread) == 0) svc_abort(kNotSelectable);
  thr_fill_rpo(rpo, thread, kCallerPool, 0);
  THA filled{};
  thr_fill_tha(&filled, thread);
  tha->sys_thread_id = filled.sys_thread_id;
  tha->hold = filled.hold;
  tha->state = filled.state;
  tha->suspend_count = filled.suspend_count;
  tha->thread_words[0] = filled.thread_words[0];
  tha->thread_words[1] = filled.thread_words[1];
  tha->priority = filled.priority;
  *ccd = ses_copy_subcommands(kCallerPool);
  if (*ccd == nullptr) svc_abort(kNoSubcommands);
}

DEBUGENGINE_EXPORT int16_t DBQ_CTH(dbq_session* handle, const void* block, ERR** err, RPO* rpo, THA* tha, CCD** ccd) {
  return run_subcommand(
      kCurrentThread, handle, block, err, rpo != nullptr && tha != nullptr && ccd != nullptr, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        uint32_t thread = 0;
        if (opr_thread_operand(command.first, &thread) == 0 || thread == 0) svc_abort(kNoThread);
        cth_select(thread, rpo, tha, ccd);
        return 0;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceRpo, rpo, "中断位置情報");
        trace.value(kTraceTha, tha, "スレッド属性情報");
        trace.value(kTraceCcd, *ccd, "サブコマンド一覧");
      });
}

}  // namespace debugengine
