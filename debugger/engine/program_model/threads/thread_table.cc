// The table as a whole: creation and release, lookups and walks.
#include "debugger/engine/program_model/threads/thread_table.h"

#include <initializer_list>

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/threads/thread_containers.h"

namespace debugengine {
namespace {

constexpr uint32_t kClassBuckets = 8;
constexpr uint16_t kWalkLive = 0x0004;
constexpr uint16_t kWalkEnded = 0x0008;

bool matches(const thr_node* node, uint32_t thread) { return node != nullptr && node->entry.thread == thread; }

void free_node(thr_node* node) {
  thr_entry* entry = &node->entry;
  if (entry->state != nullptr) {
    thr_clear_stop(entry);
    svc_free(entry->state);
  }
  svc_free(node);
}

void free_container(thr_container* container) {
  if (container == nullptr) return;
  for (uint32_t bucket = 0; bucket < container->bucket_count; ++bucket) {
    thr_node* node = container->buckets[bucket];
    while (node != nullptr) {
      thr_node* next = node->next;
      free_node(node);
      node = next;
    }
  }
  svc_free(container);
}

// One container walked for `select`: true to go on with the next.
template <typename Visit>
bool walk_container(thr_container* container, uint16_t select, Visit& visit, uint32_t* count, int* result) {
  if (container == nullptr) svc_abort(10835);
  for (uint32_t bucket = 0; bucket < container->bucket_count; ++bucket) {
    for (thr_node* node = container->buckets[bucket]; node != nullptr;) {
      thr_node* next = node->next;  // the callback may move the node
      if ((node->entry.flags & select) != 0) {
        const int answer = visit(&node->entry);
        if (answer != 1) {
          *result = answer == 0 ? 0 : 100;
          return false;
        }
        ++*count;
      }
      node = next;
    }
  }
  return true;
}

template <typename Visit>
int walk(thr_table* table, uint16_t select, Visit visit, uint32_t* count) {
  uint32_t counted = 0;
  int result = 1;
  bool going = true;
  if ((select & kWalkLive) != 0)
    for (thr_container* container : {table->stopped, table->suspended, table->running})
      if (going) going = walk_container(container, select, visit, &counted, &result);
  if (going && (select & kWalkEnded) != 0) walk_container(table->ended, select, visit, &counted, &result);
  if (count != nullptr) *count = counted;
  return result;
}

}  // namespace

thr_table* thr_table_create(uint16_t pool) {
  auto* table = static_cast<thr_table*>(alloc_or_leave(sizeof(thr_table), pool, 1, 0));
  table->stopped = container_new(pool, 1);
  table->suspended = container_new(pool, kClassBuckets);
  table->running = container_new(pool, kClassBuckets);
  table->ended = container_new(pool, 1);
  if (table->stopped == nullptr || table->suspended == nullptr || table->running == nullptr ||
      table->ended == nullptr) {
    thr_table_free(table);
    leave_call(-3);
  }
  return table;
}

void thr_table_free(thr_table* table) {
  for (thr_container* container : {table->stopped, table->suspended, table->running, table->ended})
    free_container(container);
  svc_free(table);
}

thr_node* thr_table_find(thr_table* table, uint32_t thread) {
  for (thr_node* cached : {table->last_found, table->stop_node, table->selected_node})
    if (matches(cached, thread)) return cached;
  for (thr_container* container : {table->stopped, table->suspended, table->running, table->ended}) {
    if (container == nullptr) svc_abort(10835);
    if (thr_node* node = container_find(container, thread); node != nullptr) {
      table->last_found = node;
      return node;
    }
  }
  return nullptr;
}

int thr_table_walk(thr_table* table, uint16_t select, thr_thread_callback callback, void* data, uint32_t* count) {
  return walk(table, select, [&](thr_entry* entry) { return callback(entry->thread, data); }, count);
}

int thr_table_walk_entries(thr_table* table, uint16_t select, thr_entry_callback callback, void* data,
                           uint32_t* count) {
  return walk(table, select, [&](thr_entry* entry) { return callback(entry, data); }, count);
}

uint32_t thr_current(const thr_table* table) {
  return table->stop_node != nullptr ? table->stop_node->entry.thread : 0;
}

int thr_select(thr_table* table, uint32_t thread) {
  if (thread == 0) return 0;
  table->selected_thread = thread;
  table->selected_node = thr_table_find(table, thread);
  return 1;
}

}  // namespace debugengine
