// DBQ_DCHK sets a data check on a loaded program or keeps it waiting for
// its program; DBQ_DDCK deletes one check by its subcommand ID, or all.
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_checks/watch_shared.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr int32_t kCallDataCheck = 24;
constexpr int32_t kCallDataCheckDelete = 25;
constexpr subcommand_entry kDataCheck{22, kCallDataCheck, 26710, false};
constexpr subcommand_entry kDataCheckDelete{23, kCallDataCheckDelete, 26711, false};
constexpr uint16_t kNoOperand = 26712;
constexpr uint16_t kUnknownCheck = 3729;
constexpr uint16_t kTraceDcs = 0x001E;

bool id_in_use(uint16_t id) { return dchk_id_in_use(id); }
// The last ID is kept in the session's check state, and dchk_make_dcs later reads that same field
// as the ID of the check being set.
uint16_t next_id() { return watch_next_id(&ses_checks().last_id, id_in_use); }

}  // namespace

// Gives the shared deletion the head of the check list and the ways to free one entry or forget
// them all. An answer of 1 means done, which DBQ_DDCK turns into 0.
int dchk_delete(const parsed_cmd* operand) {
  return watch_delete(&ses_checks().entries, operand, kCheckCategory, dchk_free_entry, dchk_forget_all, kUnknownCheck);
}

DEBUGENGINE_EXPORT int16_t DBQ_DCHK(dbq_session* handle, const void* block, ERR** err, uint16_t* id,
                                    uint32_t* thread, uint16_t* state, DCS** dcs) {
  return run_subcommand(
      kDataCheck, handle, block, err, id != nullptr && thread != nullptr && state != nullptr && dcs != nullptr,
      no_inputs,
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        *dcs = nullptr;
        *id = next_id();
        const auto* resolved = static_cast<const parsed_cmd*>(command.first);
        const auto* deferred = static_cast<const parsed_cmd*>(command.second);
        // A resolved operand wins over a waiting one. With neither, this branch is taken too and
        // ends in the internal error, so the other branch can count on a waiting operand.
        if (resolved != nullptr || deferred == nullptr) {
          if (resolved == nullptr) svc_abort(kNoOperand);
          // Places the entry that dchk_make_dcs then reads from the head of the list; clearing
          // deferred afterwards sends it there and not to the waiting states.
          if (dchk_set_now(resolved, *id, thread, state) == 100) return -3;
          deferred = nullptr;
        } else if (const int16_t kept = watch_keep_waiting(deferred, *id, 0, thread, state); kept != 0) {
          // A non-zero answer ends the call as it is, before a state list is made.
          return kept;
        }
        // A null *dcs together with 0 is a normal answer: there was no state to list beyond the
        // one already in *state.
        return dchk_make_dcs(deferred, dcs) == 0 ? 0 : -3;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceWord, id, "サブコマンドID");
        trace.value(kTraceUnsigned32, thread, "スレッドID");
        trace.value(kTraceWord, state, "データ状態");
        trace.value(kTraceDcs, *dcs, "DATACHK情報(DCS構造体)");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_DDCK(dbq_session* handle, const void* block, ERR** err) {
  return run_subcommand(
      kDataCheckDelete, handle, block, err, true, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        // Unlike the setting of a check, this body does not call require_debuggee.
        const auto* operand = static_cast<const parsed_cmd*>(command.first);
        if (operand == nullptr) svc_abort(kNoOperand);
        return dchk_delete(operand) == 1 ? 0 : 1;
      },
      [](entry_trace&) {});
}

}  // namespace debugengine
