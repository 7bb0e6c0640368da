// DBQ_GDOP and DBQ_GDCE: the operand of a data trace or data check, and a
// data check's state on one thread, for a check set (its per-thread
// records) or one waiting for its program to be loaded.
#include <vector>

#include "debugger/engine/entries/queries/check_lookups.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/entries/queries/query_lookups.h"
#include "debugger/engine/entries/queries/state_query.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadSubcommandKind = 53261;

// The operand of the trace (kind 1) or check (kind 2) under `id`, and
// whether it is set (its program resolved): null when refused.
const parsed_cmd* operand_of(uint16_t kind, uint16_t id, bool* set) {
  *set = true;
  const parsed_cmd* operand = nullptr;
  if (kind == 1) {
    operand = qry_find_deferred_dtrace(id);
  } else if (kind == 2) {
    const dchk_entry* entry = qry_find_deferred_datachk(id);
    operand = entry == nullptr ? nullptr : entry->operand;
  } else {
    svc_add_message(kBadSubcommandKind, "");
    return nullptr;
  }
  if (operand != nullptr) return operand;
  *set = false;
  return qry_find_pending(kind == 1 ? kPendingTraces : kPendingChecks, id);
}

int16_t operand_parts(uint16_t kind, uint16_t id, char** text, program_name_record** program, uint32_t* level,
                      uint32_t* thread) {
  bool set = false;
  const parsed_cmd* operand = operand_of(kind, id, &set);
  if (operand == nullptr) return 1;
  auto* record = static_cast<program_name_record*>(alloc_or_leave(sizeof(program_name_record), kCallerPool, 1, 0));
  *record = qry_operand_program(operand, set);
  *text = operand->operand_text == nullptr ? nullptr : qry_caller_string(operand->operand_text);
  *program = record;
  *level = operand->level != nullptr ? operand->level->level : 0;
  *thread = qry_operand_thread(operand);
  return 0;
}

// The state of check `id` on the thread asked (the table of states: a set
// check's record for the thread, 0x4000 / 0xC000 for a check of another
// thread, 2 for an all-thread check without a record for it; a waiting
// check 3 / 0x8000 where it covers the thread).
int16_t check_state(uint16_t id, uint32_t thread, DCE** dce) {
  qry_asked_thread on;
  if (!qry_state_thread(thread, &on)) return 1;
  const uint32_t asked = on.thread;
  const uint16_t other = on.other;
  dcs_entry answer{id, 0, asked};
  if (const dchk_entry* entry = qry_find_deferred_datachk(id); entry != nullptr) {
    const bool all = qry_operand_thread(entry->operand) == 0;
    const dchk_record* record = entry->records;
    while (all && record != nullptr && record->thread != asked) record = record->next;
    if (record == nullptr) answer.state = kCheckNotExaminable;
    else if (all || record->thread == asked) answer.state = record->state;
    else answer = {id, other, record->thread};
  } else {
    const parsed_cmd* operand = qry_find_pending(kPendingChecks, id);
    if (operand == nullptr) return 1;
    const uint32_t watched = qry_operand_thread(operand);
    if (watched == 0 || watched == asked) answer.state = on.effect ? kCheckNotEvaluated : kCheckNoEffect;
    else answer = {id, other, watched};
  }
  *dce = dchk_state_list({answer});
  return 0;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GDOP(dbq_session* handle, ERR** err, uint32_t kind_slot, uint32_t id_slot,
                                    char** operand_text, program_name_record** program, uint32_t* level,
                                    uint32_t* thread) {
  const auto kind = static_cast<uint16_t>(kind_slot);
  const auto id = static_cast<uint16_t>(id_slot);
  return run_query(
      kQueryDataOperand, handle, err,
      operand_text != nullptr && program != nullptr && level != nullptr && thread != nullptr, true,
      [&](entry_trace& trace) {
        trace.value(kTraceWord, &kind, "SubcommandKind");
        trace.value(kTraceWord, &id, "SubcommandID");
      },
      [&]() -> int16_t { return operand_parts(kind, id, operand_text, program, level, thread); },
      [&](entry_trace& trace) {
        trace.value(kTraceString, *operand_text, "PositionalOperand");
        trace.value(kTraceNameRecord, *program, "ProgramName");
        trace.value(kTraceNumber, level, "ProgramLevel");
        trace.value(kTraceNumber, thread, "ThreadID");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_GDCE(dbq_session* handle, ERR** err, uint32_t id_slot, uint32_t thread,
                                    DCE** dce) {
  return run_state_query(kQueryCheckEntry, kTraceDce, "DCE", handle, err, id_slot, thread, dce, check_state);
}

}  // namespace debugengine
