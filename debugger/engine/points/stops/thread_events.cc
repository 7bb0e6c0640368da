// Thread events and what the front end learns of the threads: the report
// hooks, the attribute word and THA, the thread list, the check that a
// continue can run anything at all.
#include <cstring>
#include <initializer_list>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/points/stops/target_events.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kUnknownThread = 0x0101;
constexpr uint16_t kSelectedThread = 0x1000;

thr_table* table() { return ses_run().threads; }

void report(uint16_t event, uint32_t thread) {
  for (report_hook hook : ses_run().report_hooks)
    if (hook != nullptr) hook(event, thread);
}

struct process_end {
  uint32_t thread;
};
int report_other_end(uint32_t thread, void* data) {
  if (thread != static_cast<process_end*>(data)->thread) report(4, thread);
  return 1;
}

// Moves every live entry into `ended`.
void end_live_threads(thr_table* threads) {
  for (thr_container* container : {threads->stopped, threads->suspended, threads->running})
    for (uint32_t bucket = 0; bucket < container->bucket_count; ++bucket)
      while (container->buckets[bucket] != nullptr) thr_end_node(threads, container->buckets[bucket]);
}

}  // namespace

int ses_set_report_hook(uint16_t category, report_hook procedure) {
  const int slot = category >= 12 && category <= 17 ? category - 11 : 0;
  ses_run().report_hooks[slot] = procedure;
  return slot;
}

void thr_apply_event(uint16_t event, uint32_t thread) {
  frm_on_thread_event(event, thread);
  thr_table* threads = table();
  switch (event) {
    case 1: case 3: case 12: case 14: case 16: case 18: report(event, thread); return;
    case 2: {
      process_end seen{thread};
      uint32_t count = 0;
      thr_table_walk(threads, kThreadLive, report_other_end, &seen, &count);
      report(2, thread);
      end_live_threads(threads);
      return;
    }
    case 4: {
      thr_node* node = thr_table_find(threads, thread);
      if (node != nullptr && (node->entry.flags & kThreadEnded) == 0) thr_end_node(threads, node);
      report(4, thread);
      return;
    }
    case 5: {
      report(5, thread);
      if (thr_node* node = thr_table_find(threads, thread); node != nullptr) thr_drop_node(threads, node);
      return;
    }
    default: return;
  }
}

uint32_t thr_current_session() { return thr_current(table()); }

uint16_t thr_attributes(uint32_t thread) {
  thr_table* threads = table();
  const uint16_t selected = threads->selected_thread == thread ? kSelectedThread : 0;
  thr_node* node = thr_table_find(threads, thread);
  if (node == nullptr) return kUnknownThread | selected;
  uint16_t low = node->entry.flags & 0xFF;
  const auto* record = static_cast<const stop_record*>(threads->stop_record);
  if (record != nullptr && (record->kind == kStopProcessEnded || record->kind == 19))
    low = (low & ~kThreadLive) | kThreadEnded;
  return low | selected;
}

void thr_fill_tha(THA* tha, uint32_t thread) {
  std::memset(tha, 0, sizeof *tha);
  thr_node* node = thr_table_find(table(), thread);
  const uint16_t attributes = thr_attributes(thread);
  tha->sys_thread_id = node != nullptr && node->entry.state != nullptr ? node->entry.state->sys_thread_id : 0;
  tha->hold = (attributes & kThreadHold) != 0 ? 1 : 0;
  tha->state = (attributes & kThreadLive) != 0 ? 1 : (attributes & kThreadEnded) != 0 ? 2 : 0;
  if (node == nullptr) return;
  tha->suspend_count = thr_suspend_count(&node->entry);
  tha->thread_words[0] = thr_word_1(&node->entry);
  tha->thread_words[1] = thr_word_2(&node->entry);
  tha->priority = static_cast<uint32_t>(thr_priority(&node->entry));
}

namespace {

struct tlt_fill {
  TLT* list;
  uint32_t next;
};
int count_thread(uint32_t, void*) { return 1; }
int fill_thread(uint32_t thread, void* data) {
  auto* fill = static_cast<tlt_fill*>(data);
  fill->list->threads[fill->next++] = thread;
  return 1;
}

struct suspended_count {
  uint32_t all;
  uint32_t suspended;
};
int count_suspended(thr_entry* entry, void* data) {
  auto* counts = static_cast<suspended_count*>(data);
  ++counts->all;
  if (entry->state == nullptr) svc_abort(10622);
  if (thr_suspend_count(entry) > 0) ++counts->suspended;
  return 1;
}

}  // namespace

TLT* thr_build_tlt(uint16_t pool) {
  uint32_t count = 0;
  thr_table_walk(table(), kThreadLive, count_thread, nullptr, &count);
  auto* list = static_cast<TLT*>(alloc_or_leave(static_cast<uint32_t>(sizeof(uint32_t) * (count + 1)), pool, 1, 0));
  list->count = count;
  tlt_fill fill{list, 0};
  uint32_t filled = 0;
  thr_table_walk(table(), kThreadLive, fill_thread, &fill, &filled);
  return list;
}

LID* ses_build_lid(uint16_t pool) {
  uint32_t count = 0;
  for (load_module* module = ses_modules().first; module != nullptr; module = lm_next(module)) ++count;
  auto* list = static_cast<LID*>(alloc_or_leave(static_cast<uint32_t>(sizeof(uint16_t) * (count + 1)), pool, 1, 0));
  list->count = static_cast<uint16_t>(count);
  uint16_t at = 0;
  for (load_module* module = ses_modules().first; module != nullptr; module = lm_next(module))
    list->ids[at++] = lm_id(module);
  return list;
}

int ses_check_runnable(uint16_t flag) {
  suspended_count counts{};
  uint32_t visited = 0;
  thr_table_walk_entries(table(), kThreadLive, count_suspended, &counts, &visited);
  if (counts.all != 0 && counts.all == counts.suspended) {
    svc_add_message(flag == 0 ? 4020 : 4004, nullptr);
    return 0;
  }
  return 1;
}

void ses_set_mode(uint32_t value) { ses_run().mode = value; }
uint32_t ses_get_mode() { return ses_run().mode; }

}  // namespace debugengine
