// DBQ_DCHK sets a data check on a loaded program or keeps it waiting for
// its program; DBQ_DDCK deletes one check by its subcommand ID, or all.
#include "debugger/engine/analysis/operand_analysis.h"
#include "debugger/engine/commands/subcommand_frame.h"
#include "debugger/engine/data_checks/data_checks.h"
#include "debugger/engine/pending_checks/pending_checks.h"
#include "debugger/engine/runcontrol/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr int32_t kCallDataCheck = 24;
constexpr int32_t kCallDataCheckDelete = 25;
constexpr subcommand_entry kDataCheck{22, kCallDataCheck, 26710, false};
constexpr subcommand_entry kDataCheckDelete{23, kCallDataCheckDelete, 26711, false};
constexpr uint16_t kNoOperand = 26712;
constexpr uint16_t kBadThreadKind = 26713;
constexpr uint16_t kUnknownCheck = 3729;
constexpr uint16_t kTraceThread = 0x0301;
constexpr uint16_t kTraceDcs = 0x001E;

// The next subcommand ID: the counter runs round past 0 and past every ID
// a check still holds, so that DDCK never meets two checks of one ID.
uint16_t next_id() {
  dbq_session* session = current_session();
  for (uint32_t tries = 0; tries <= UINT16_MAX; ++tries) {
    ++session->data_check_id;
    if (session->data_check_id != 0 && !dchk_id_in_use(session->data_check_id)) break;
  }
  return session->data_check_id;
}

// A check kept for a program not loaded yet: the thread it names and the
// selected thread's state.
int16_t keep_waiting(const parsed_cmd* deferred, uint16_t id, uint32_t* thread, uint16_t* state) {
  if (chk_add(deferred, id, 0) != 1) return -3;
  const thread_list* threads = deferred->thread_keyword;
  const uint8_t kind = threads != nullptr ? threads->kind : static_cast<uint8_t>(kThreadsSelected);
  if (kind == kThreadsAll) {
    *thread = 0;
    *state = kCheckNotEvaluated;
    return 0;
  }
  if (kind > kThreadsAll) svc_abort(kBadThreadKind);
  *thread = opr_operand_thread(threads);
  *state = *thread == thr_selected() ? static_cast<uint16_t>(kCheckNotEvaluated) : dchk_other_thread_state();
  return 0;
}

void remove_all_points() { pnt_clear_category(kCheckCategory, nullptr, false); }

}  // namespace

int dchk_delete(const parsed_cmd* operand) {
  dbq_session* session = current_session();
  if ((operand->operand_flags & kOperandCountGiven) == 0) {
    while (dchk_entry* entry = session->data_checks) {
      session->data_checks = entry->next;
      dchk_free_entry(entry);
    }
    remove_all_points();
    chk_clear(kPendingChecks);
    dchk_forget_all();
    return 1;
  }
  for (dchk_entry** link = &session->data_checks; *link != nullptr; link = &(*link)->next) {
    dchk_entry* entry = *link;
    if (entry->id != operand->count) continue;
    *link = entry->next;
    dchk_free_entry(entry);
    if (session->data_checks == nullptr) {
      remove_all_points();
      dchk_forget_all();
    }
    return 1;
  }
  if (chk_delete(operand, operand->count) == 1) return 1;
  svc_add_message(kUnknownCheck, "");
  return 0;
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
        if (resolved != nullptr || deferred == nullptr) {
          if (resolved == nullptr) svc_abort(kNoOperand);
          if (dchk_set_now(resolved, *id, thread, state) == 100) return -3;
          deferred = nullptr;
        } else if (const int16_t kept = keep_waiting(deferred, *id, thread, state); kept != 0) {
          return kept;
        }
        return dchk_make_dcs(deferred, dcs) == 0 ? 0 : -3;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceWord, id, "サブコマンドID");
        trace.value(kTraceThread, thread, "スレッドID");
        trace.value(kTraceWord, state, "データ状態");
        trace.value(kTraceDcs, *dcs, "DATACHK情報(DCS構造体)");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_DDCK(dbq_session* handle, const void* block, ERR** err) {
  return run_subcommand(
      kDataCheckDelete, handle, block, err, true, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        const auto* operand = static_cast<const parsed_cmd*>(command.first);
        if (operand == nullptr) svc_abort(kNoOperand);
        return dchk_delete(operand) == 1 ? 0 : 1;
      },
      [](entry_trace&) {});
}

}  // namespace debugengine
