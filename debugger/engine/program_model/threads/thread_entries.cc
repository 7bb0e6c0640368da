// One thread's entry: its making, its container class, its counters as
// the target layer reports them, suspension on the debugger's behalf.
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/program_model/threads/thread_containers.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

// The container the entry's flags name; null without a class flag.
thr_container* container_of(thr_table* table, const thr_entry& entry) {
  // Ended is tested first, so that flag wins over any class bit still set.
  if ((entry.flags & kThreadEnded) != 0) return table->ended;
  if ((entry.flags & kThreadStopped) != 0) return table->stopped;
  if ((entry.flags & kThreadSuspended) != 0) return table->suspended;
  if ((entry.flags & kThreadRunning) != 0) return table->running;
  return nullptr;
}

void forget(thr_table* table, const thr_node* node) {
  // The table keeps three shortcuts to nodes, and each would dangle once the node is freed.
  if (table->last_found == node) table->last_found = nullptr;
  if (table->stop_node == node) table->stop_node = nullptr;
  if (table->selected_node == node) table->selected_node = nullptr;
}

}  // namespace

thr_node* thr_new_node(uint16_t pool, uint32_t thread, uint32_t sys_thread_id) {
  // alloc_or_leave ends the call by itself when memory is short. The state uses the plain
  // allocation instead, because the node must be given back before leaving with -3.
  auto* node = static_cast<thr_node*>(alloc_or_leave(sizeof(thr_node), pool, 1, 0));
  auto* state = static_cast<thr_state*>(svc_alloc(sizeof(thr_state), pool, 1, 0));
  if (state == nullptr) {
    svc_free(node);
    leave_call(-3);
  }
  node->entry = {thread, pool, kNewThreadFlags, state};
  state->sys_thread_id = sys_thread_id;
  return node;
}

void thr_insert(thr_table* table, thr_node* node) {
  thr_container* container = container_of(table, node->entry);
  if (container == nullptr) svc_abort(10811);
  container_link(container, node);
}

// The flags must still name the container the node is linked in. Whoever changes the class has to
// remove the node first, or the search goes through the wrong chains.
void thr_remove(thr_table* table, thr_node* node) {
  thr_container* container = container_of(table, node->entry);
  if (container == nullptr) svc_abort(10812);
  container_unlink(container, node);
}

void thr_classify(thr_entry* entry) {
  uint16_t flags = entry->flags & ~kThreadClasses;
  // Suspension outranks a pending stop: a count of 1 with a stop gives suspended, and the same
  // stop with count 0 gives stopped. Only the flags change here; the node stays where it is
  // linked.
  if (thr_suspend_count(entry) != 0)
    flags |= kThreadSuspended;
  else if (thr_has_stop(entry))
    flags |= kThreadStopped;
  else
    flags |= kThreadRunning;
  entry->flags = flags;
}

void thr_reclassify(thr_table* table, thr_node* node) {
  // Removal relies on the old class and insertion on the new one, so classifying has to come
  // between them. The node is linked again by its current priority.
  thr_remove(table, node);
  thr_classify(&node->entry);
  thr_insert(table, node);
}

void thr_end_node(thr_table* table, thr_node* node) {
  thr_remove(table, node);
  // Only the live and class bits go; a hold or release stays with the ended entry.
  node->entry.flags = (node->entry.flags & ~(kThreadLive | kThreadClasses)) | kThreadEnded;
  thr_insert(table, node);
}

void thr_drop_node(thr_table* table, thr_node* node) {
  thr_remove(table, node);
  // The cached pointers are cleared before any memory is freed. The stop is cleared while the
  // state still exists, since the state holds what the stop owns.
  forget(table, node);
  if (node->entry.state != nullptr) {
    thr_clear_stop(&node->entry);
    svc_free(node->entry.state);
  }
  svc_free(node);
}

void thr_refresh(thr_entry* entry, bool with_location) {
  thr_state* state = entry->state;
  if (state == nullptr) svc_abort(10850);
  // The two words are passed as null, so the target is not asked for them, and they are set to 0
  // below. The other values are written straight into the state.
  thread_attributes out{&state->sys_thread_id, &state->suspend_count, nullptr, nullptr, &state->priority,
                        with_location ? &state->stop_location : nullptr};
  // The answer 100 means the location could not be copied for lack of memory.
  if (eng_thread_attributes(entry->thread, out) == 100) leave_call(-3);
  state->thread_words[0] = state->thread_words[1] = 0;
  // The stored program, statement and offset belonged to the previous location and no longer hold
  // once it is replaced.
  if (with_location) {
    state->pos_program = nullptr;
    state->pos_statement = 0;
    state->pos_offset = 0;
  }
}

int thr_suspend_node(thr_table* table, thr_node* node) {
  if (node->entry.state == nullptr) svc_abort(10851);
  // Read before the refresh, which overwrites the count. Only the step from 0 to 1 changes the
  // class; from 1 to 2 the node is already in the suspended container.
  const uint32_t before = node->entry.state->suspend_count;
  if (const int refused = eng_suspend_thread(node->entry.thread); refused != 0) return refused;
  thr_refresh(&node->entry, false);
  table->suspension_changed = 1;
  if (before == 0) thr_reclassify(table, node);
  return 0;
}

int thr_resume_node(thr_table* table, thr_node* node) {
  if (node->entry.state == nullptr) svc_abort(10852);
  if (const int refused = eng_resume_thread(node->entry.thread); refused != 0) return refused;
  thr_refresh(&node->entry, false);
  table->suspension_changed = 1;
  // With a count going from 2 to 1 the thread stays suspended and is not moved. At 0 it becomes
  // stopped or running, depending on whether a stop is pending.
  if (node->entry.state->suspend_count == 0) thr_reclassify(table, node);
  return 0;
}

void thr_set_hold(thr_entry* entry, int on) {
  // Each branch sets one flag and clears the other, so the two are never left set together.
  if (on != 0)
    entry->flags = (entry->flags | kThreadHold) & ~kThreadReleased;
  else
    entry->flags = (entry->flags & ~kThreadHold) | kThreadReleased;
}

uint32_t thr_suspend_count(const thr_entry* entry) {
  return entry->state != nullptr ? entry->state->suspend_count : 0;
}
uint32_t thr_word_1(const thr_entry* entry) { return entry->state != nullptr ? entry->state->thread_words[0] : 0; }
uint32_t thr_word_2(const thr_entry* entry) { return entry->state != nullptr ? entry->state->thread_words[1] : 0; }
// An entry without state counts as priority 0, so it can still be placed in a chain.
int32_t thr_priority(const thr_entry* entry) { return entry->state != nullptr ? entry->state->priority : 0; }
tgt_location* thr_stop_info(thr_entry* entry) {
  return entry->state != nullptr ? &entry->state->stop_location : nullptr;
}
// Stop kind 0 stands for no stop.
bool thr_has_stop(const thr_entry* entry) { return entry->state != nullptr && entry->state->stop_kind != 0; }

// The position stays with the entry until a refresh with location clears it. The program pointer
// is stored as given, not copied.
void thr_set_position(thr_entry* entry, void* program, uint16_t statement, uint32_t offset) {
  thr_state* state = entry->state;
  if (state == nullptr) svc_abort(10853);
  state->pos_program = program;
  state->pos_statement = statement;
  state->pos_offset = offset;
}

}  // namespace debugengine
