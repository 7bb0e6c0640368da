#include "debugger/engine/queries/check_lookups.h"

#include "debugger/engine/data_traces/data_traces.h"
#include "debugger/engine/pending_checks/pending_checks.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoSuchSubcommand = 53256;
constexpr uint16_t kNoMemory = 100;
constexpr uint16_t kBadThreadRecord = 19110;

}  // namespace

dchk_entry* qry_find_deferred_datachk(uint16_t id) {
  for (dchk_entry* entry = current_session()->data_checks; entry != nullptr; entry = entry->next)
    if (entry->id == id) return entry;
  return nullptr;
}

const parsed_cmd* qry_find_deferred_dtrace(uint16_t id) {
  for (const dtr_entry* entry = current_session()->data_traces; entry != nullptr; entry = entry->next)
    if (entry->id == id) return entry->operand;
  return nullptr;
}

const parsed_cmd* qry_find_pending(uint16_t list, uint16_t id) {
  chk_ids* ids = nullptr;
  const int listed = chk_list_ids(list, &ids);
  if (listed == kNoMemory) leave_call(-3);
  bool found = false;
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
  if (threads->first == nullptr) svc_abort(kBadThreadRecord);
  if (threads->first->next != nullptr) svc_abort(kBadThreadRecord);
  return threads->first->thread;
}

}  // namespace debugengine
