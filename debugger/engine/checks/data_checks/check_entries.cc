// The data check entries and their per-thread records: a check set on the
// threads it watches, the state list a new check gives back, the IDs.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/points/conditions/condition_evaluation.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_checks/watch_shared.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kEffect = 0x0001, kNoEffect = 0x0002, kExaminable = 0x0004;
constexpr uint16_t kInThreadEvent = 0x0008, kNotInTable = 0x0100;
constexpr uint16_t kNoSelectedRecord = 26702;

dchk_entry*& entries() { return ses_checks().entries; }

void free_record(dchk_record* record) { svc_free(record); }
// The list head is looked up at each call, so the shared watch code works on the entries that
// ses_checks() gives at that moment.
watch_kind<dchk_entry> checks() {
  return {&entries(), kCheckCategory, dchk_check_hook, dchk_report_hook, dchk_free_entry, free_record};
}

// The record comes from the kept pool and passes to watch_place_record; with a null entry, that
// function settles which entry takes it.
int add_with_state(uint16_t state, const parsed_cmd* operand, uint16_t id, uint16_t truth, uint32_t thread,
                   dchk_entry* entry) {
  auto* record = static_cast<dchk_record*>(svc_alloc(sizeof(dchk_record), kKeptPool, 1, 0));
  if (record == nullptr) return 100;
  record->thread = thread;
  record->state = state;
  record->truth = truth;
  return watch_place_record(checks(), entry, record, operand, id, [](dchk_entry*) {});
}

// The order of the tests matters: attributes 0x000A hold both kNoEffect and kInThreadEvent, and
// the answer is kCheckNoEffect. The truth value counts only when none of the three bits is on.
uint16_t record_state(uint32_t thread, uint16_t truth) {
  const uint16_t attributes = thr_attributes(thread);
  if ((attributes & kNoEffect) != 0) return kCheckNoEffect;
  if ((attributes & (kInThreadEvent | kNotInTable)) != 0) return kCheckNotExaminable;
  return truth == 1 ? kCheckHolds : kCheckFails;
}

// One thread's record of a check being set: the condition evaluated when
// the thread can be examined.
int set_on_thread(const parsed_cmd* operand, const parsed_cmd* stored, uint16_t id, uint32_t thread) {
  parsed_cmd* used = nullptr;
  // used may come back as operand itself, as another record or as null. Only another record is
  // freed below, hence the comparisons; operand still belongs to the caller.
  if (dchk_operand_for(operand, thread, thread != thr_selected(), &used) == 100) return 100;
  // A thread without a usable operand still gets a record, so the check knows of it and can list
  // its state.
  if (used == nullptr) return add_with_state(kCheckNotExaminable, stored, id, 0, thread, nullptr);
  const uint16_t attributes = thr_attributes(thread);
  msg_rec* message = nullptr;
  uint16_t truth = 0;
  // Both bits are needed: 0x0005 is evaluated, 0x0001 or 0x0004 alone is not, and truth then stays
  // 0.
  if ((attributes & (kEffect | kExaminable)) == (kEffect | kExaminable)) {
    const uint16_t status =
        cmd_eval_condition(used->in_qual->program, used->level, used->condition, thread, &truth, &message);
    if (status == 100) {
      if (used != operand) opr_free_parse(used);
      return 100;
    }
    if (status == 1) truth = 0;
  }
  if (used != operand) opr_free_parse(used);
  const int added = dchk_add_record(message, stored, id, truth, thread, nullptr);
  // Freed only after the record is added, because dchk_add_record reads the message number to
  // choose the state.
  if (message != nullptr) svc_free_msg_rec(message);
  return added;
}

}  // namespace

// A message decides the state by its number; the thread's attributes and truth are consulted only
// without one. The record keeps truth in either case.
int dchk_add_record(const msg_rec* message, const parsed_cmd* operand, uint16_t id, uint16_t truth,
                    uint32_t thread, dchk_entry* entry) {
  const uint16_t state = message != nullptr ? dchk_message_state(message->number) : record_state(thread, truth);
  return add_with_state(state, operand, id, truth, thread, entry);
}

int dchk_set_now(const parsed_cmd* operand, uint16_t id, uint32_t* thread, uint16_t* state) {
  const bool all = watch_for_all_threads(operand);
  const uint32_t selected = thr_selected();
  // For a check on all threads the caller gets 0 in *thread, and the list of threads to set comes
  // from watch_all_threads.
  const uint32_t named = all ? 0 : opr_operand_thread(operand->thread_keyword);
  *thread = named;
  const std::vector<uint32_t> threads = all ? watch_all_threads() : std::vector<uint32_t>{named};
  for (const uint32_t each : threads)
    if (set_on_thread(operand, operand, id, each) == 100) return 100;
  // The check was set on another thread only, so there is no record of the selected thread to read
  // a state from.
  if (!all && named != selected) {
    *state = dchk_other_thread_state();
    return 0;
  }
  const dchk_entry* entry = entries();
  // The new entry must be at the head of the list, and its ID is compared to confirm it.
  // dchk_make_dcs takes the head on the same assumption.
  if (entry == nullptr || entry->id != id) svc_abort(kNoSelectedRecord);
  *state = kCheckNotExaminable;
  for (const dchk_record* record = entry->records; record != nullptr; record = record->next)
    if (record->thread == selected) *state = record->state;
  return 0;
}

int dchk_make_dcs(const parsed_cmd* deferred, DCS** dcs) {
  *dcs = nullptr;
  const uint32_t selected = thr_selected();
  // This is the ID that DBQ_DCHK has just drawn, so no other may be drawn between setting the
  // check and making its list.
  const uint16_t id = ses_checks().last_id;
  std::vector<dcs_entry> made;
  if (deferred != nullptr) {
    made = watch_waiting_states(deferred, id);
  } else {
    const dchk_entry* entry = entries();
    if (entry == nullptr) svc_abort(kNoSelectedRecord);
    // The selected thread is left out, as its state goes back through dchk_set_now. With threads
    // 1, 2 and 3 recorded and 2 selected, a check for all threads lists 1 and 3, then a last entry
    // with thread 0.
    for (const dchk_record* record = entry->records; record != nullptr; record = record->next)
      if (record->thread != selected) made.push_back({entry->id, record->state, record->thread});
    if (watch_for_all_threads(entry->operand)) made.push_back({entry->id, kCheckNotExaminable, 0});
  }
  *dcs = dchk_state_list(made);
  return 0;
}

DCS* dchk_state_list(const std::vector<dcs_entry>& made) {
  // No entries give a null pointer, not a list whose count is 0.
  if (made.empty()) return nullptr;
  auto* list = static_cast<DCS*>(
      svc_alloc(static_cast<uint32_t>(offsetof(DCS, entries) + sizeof(dcs_entry) * made.size()), kCallerPool, 1, 0));
  list->count = static_cast<uint32_t>(made.size());
  std::copy(made.begin(), made.end(), list->entries);
  return list;
}

void dchk_free_entry(dchk_entry* entry) {
  watch_free_entry(entry, free_record);
}

void dchk_forget_all() { watch_forget(&entries(), kCheckCategory); }

// Asks about waiting checks as well as set ones; otherwise a new check could take the ID of one
// still waiting, and an ID would no longer name a single check.
bool dchk_id_in_use(uint16_t id) { return watch_id_in_use(entries(), kPendingChecks, id); }

}  // namespace debugengine
