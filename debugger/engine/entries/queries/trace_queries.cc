// DBQ_GDTE: a data trace's state on one thread as a one-entry DTE, for a
// trace set (its per-thread records with the item's image) or one waiting
// for its program to be loaded.
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/entries/queries/check_lookups.h"
#include "debugger/engine/entries/queries/state_query.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

// The entry of a set trace: the record of the thread asked (an all-thread
// trace's record of that thread, a one-thread trace's one record) with its
// state and image when it covers that thread; 0x4000 / 0xC000 and the
// trace's thread for a trace of another thread; 2 and the thread asked
// for an all-thread trace without a record for it.
void set_state(const dtr_entry* trace, uint32_t asked, uint16_t other, dte_entry& out) {
  const parsed_cmd* operand = trace->operand;
  out = {trace->id, kCheckNotExaminable, asked, qry_operand_program(operand, true),
         operand->level != nullptr ? operand->level->level : 0, nullptr, nullptr, nullptr, nullptr};
  const bool all = qry_operand_thread(operand) == 0;
  const dtr_record* record = trace->records;
  while (all && record != nullptr && record->thread != asked) record = record->next;
  if (record == nullptr) return;
  if (!all && record->thread != asked) {
    out.state = other;
    out.thread = record->thread;
    return;
  }
  out.state = record->state;
  dtr_image_to_caller(record->image, &out.dnm, &out.onm, &out.dat, &out.data);
}

// The entry of a trace waiting for its program: 3 (0x8000 without
// debugging in effect) where it covers the thread asked, else 0x4000 /
// 0xC000 with its thread.
void waiting_state(uint16_t id, const parsed_cmd* operand, uint32_t asked, bool effect, uint16_t other,
                   dte_entry& out) {
  out = {id, effect ? kCheckNotEvaluated : kCheckNoEffect, asked, qry_operand_program(operand, false),
         operand->level != nullptr ? operand->level->level : 0, nullptr, nullptr, nullptr, nullptr};
  if (const uint32_t watched = qry_operand_thread(operand); watched != 0 && watched != asked) {
    out.state = other;
    out.thread = watched;
  }
}

int16_t trace_state(uint16_t id, uint32_t thread, DTE** dte) {
  qry_asked_thread on;
  if (!qry_state_thread(thread, &on)) return 1;
  const dtr_entry* trace = qry_find_dtrace_entry(id);
  const parsed_cmd* operand = trace != nullptr ? trace->operand : qry_find_pending(kPendingTraces, id);
  if (operand == nullptr) return 1;
  // The list first: the copies the entry points at are made into it.
  auto* list = static_cast<DTE*>(alloc_or_leave(static_cast<uint32_t>(sizeof(DTE)), kCallerPool, 1, 0));
  list->count = 1;
  if (trace != nullptr) set_state(trace, on.thread, on.other, list->entries[0]);
  else waiting_state(id, operand, on.thread, on.effect, on.other, list->entries[0]);
  *dte = list;
  return 0;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GDTE(dbq_session* handle, ERR** err, uint32_t id_slot, uint32_t thread,
                                    DTE** dte) {
  return run_state_query(kQueryTraceEntry, kTraceDte, "DTE", handle, err, id_slot, thread, dte, trace_state);
}

}  // namespace debugengine
