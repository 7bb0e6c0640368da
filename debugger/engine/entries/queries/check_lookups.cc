/*
 * Finds data traces and data checks by subcommand ID and reads the thread and program their
 * operands name. Those already set are found by walking the session's entries, with null for no
 * match; pending ones are confirmed in the list of IDs before chk_find fetches the operand. A
 * pending ID or a thread that cannot be found queues a message, while operands of an unexpected
 * shape end in svc_abort.
 */
#include "debugger/engine/entries/queries/check_lookups.h"

#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/name_records.h"
#include "debugger/engine/entries/queries/program_names.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoSuchSubcommand = 53256;
constexpr uint16_t kNoMemory = 100;
constexpr uint16_t kBadThreadRecord = 19110;
constexpr uint16_t kNoProgram = 19111;
constexpr uint16_t kNoNamePair = 19112;
constexpr uint16_t kEffect = 0x0001;  // thread attribute bit 0: debugging in effect

}  // namespace

dchk_entry* qry_find_deferred_datachk(uint16_t id) {
  for (dchk_entry* entry = ses_checks().entries; entry != nullptr; entry = entry->next)
    if (entry->id == id) return entry;
  return nullptr;
}

const dtr_entry* qry_find_dtrace_entry(uint16_t id) {
  for (const dtr_entry* entry = ses_traces().entries; entry != nullptr; entry = entry->next)
    if (entry->id == id) return entry;
  return nullptr;
}

const parsed_cmd* qry_find_deferred_dtrace(uint16_t id) {
  const dtr_entry* entry = qry_find_dtrace_entry(id);
  return entry != nullptr ? entry->operand : nullptr;
}

const parsed_cmd* qry_find_pending(uint16_t list, uint16_t id) {
  chk_ids* ids = nullptr;
  const int listed = chk_list_ids(list, &ids);
  if (listed == kNoMemory) leave_call(-3);
  bool found = false;
  // A null ids counts as not found. The answer is kept in found so that the ID list can be freed
  // before the two ways out split.
  for (uint16_t n = 0; ids != nullptr && n < ids->count && !found; ++n) found = ids->ids[n] == id;
  if (ids != nullptr) svc_free(ids);
  if (!found) {
    svc_add_message(kNoSuchSubcommand, "");
    return nullptr;
  }
  return chk_find(list == kPendingTraces ? 1 : 2, id);
}

uint32_t qry_operand_thread(const parsed_cmd* operand) {
  const thread_list* threads = operand->thread_keyword;
  if (threads == nullptr || threads->kind == kThreadsAll) return 0;
  // From here exactly one thread must be named: neither an empty list nor a second record can be
  // given back as one ID.
  if (threads->first == nullptr) svc_abort(kBadThreadRecord);
  if (threads->first->next != nullptr) svc_abort(kBadThreadRecord);
  return threads->first->thread;
}

program_name_record qry_operand_program(const parsed_cmd* operand, bool set) {
  if (operand->in_qual == nullptr) svc_abort(kNoProgram);
  prg_name_pair_record pair{};
  int named = 0;
  if (!set) named = qry_make_name_record(operand->in_qual, &pair, kCallerPool);
  else if (operand->in_qual->program != nullptr) named = prg_name_pair(operand->in_qual->program, &pair, kCallerPool);
  // named stays 0 when a set operand has no program node, so that case aborts here too.
  if (named != 1) svc_abort(kNoNamePair);
  return {pair.first, pair.second, pair.kind_code};
}

// The table is tested first so that no attributes are asked for without one.
bool qry_in_effect(uint32_t thread) { return ses_run().threads != nullptr && (thr_attributes(thread) & kEffect) != 0; }

bool qry_state_thread(uint32_t thread, qry_asked_thread* asked) {
  asked->thread = qry_thread(thread);
  // On this way out only thread has been written; effect and other keep what the caller had in
  // them.
  if (asked->thread == 0) {
    svc_add_message(kNoThread, "");
    return false;
  }
  asked->effect = qry_in_effect(asked->thread);
  asked->other = asked->effect ? kCheckOtherThread : kCheckOtherNoEffect;
  return true;
}

}  // namespace debugengine
