/*
 * Supplies the single-item thread lists used when a thread operand is omitted or names the
 * selected thread. Both list routines get their item from one_item, so a list or item that cannot
 * be allocated ends in 100. Without a thread table the selected thread reads as 0, and the item
 * then holds 0.
 */
#include "debugger/engine/operands/analysis/thread_defaults.h"

#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {


thread_item* one_item(uint32_t thread) {
  auto* item = static_cast<thread_item*>(svc_alloc(sizeof(thread_item), kWorkPool, 1, 0));
  if (item != nullptr) item->thread = thread;
  return item;
}

}  // namespace

uint32_t opr_selected_thread() { return ses_run().threads != nullptr ? thr_selected() : 0; }
uint32_t opr_current_thread() { return ses_run().threads != nullptr ? thr_current_session() : 0; }

// `*list` is assigned only once both the list and its item exist, so on 100 the caller's pointer
// is unchanged.
int opr_make_thread_list(uint8_t kind, uint32_t thread, thread_list** list) {
  auto* made = static_cast<thread_list*>(svc_alloc(sizeof(thread_list), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->kind_code = kThreadListRecord;
  made->kind = kind;
  if ((made->first = one_item(thread)) == nullptr) return 100;
  *list = made;
  return 0;
}

int opr_default_thread(thread_list** list) {
  if (*list == nullptr) return opr_make_thread_list(kThreadsSelected, opr_selected_thread(), list);
  if ((*list)->kind != kThreadsSelected) return 0;
  // The items of the work copy stay in pool 0 with it.
  return ((*list)->first = one_item(opr_selected_thread())) == nullptr ? 100 : 0;
}

}  // namespace debugengine
