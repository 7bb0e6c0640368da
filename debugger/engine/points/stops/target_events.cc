// Applying a target event to the thread table, and taking the stops back:
// ended threads first, then stopped ones, each in container order.
#include "debugger/engine/points/stops/target_events.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/start_settings.h"

#include <cstring>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/program_model/runtime_notices/runtime_notices.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/threads/stop_modules.h"

namespace debugengine {
namespace {


// Turns each target event into stops recorded on thread entries, then hands those stops out one
// step at a time. Applying an event creates or finds the thread's node, stores the stop in its
// state and files the node in the container that fits. Fetching scans the ended container before
// the stopped one, lets the step machine decide what is reportable, and refiles nodes whose stop
// is used up. Both sides share the thread table, including its single reusable stop record.
struct listing {
  thr_table* table;
  const target_event* event;
};

// A thread present at start or attach: a new entry with stop kind 1.
int add_present_thread(uint32_t thread, uint32_t sys_thread_id, uintptr_t first, uintptr_t) {
  // The visitor's first argument carries the address of the listing, which lives on the stack of
  // apply for the duration of the walk.
  const auto* seen = reinterpret_cast<const listing*>(first);
  thr_node* node = thr_new_node(kSessionPool, thread, sys_thread_id);
  thr_set_stop(&node->entry, seen->table->event_count, kStopPresent, &seen->event->location, 0, nullptr, 0, 0, 0,
               0);
  thr_classify(&node->entry);
  thr_insert(seen->table, node);
  return 1;
}

// Frame chains for an exception or a runtime notice: the event thread's,
// or after an attach every live thread's.
int build_stacks_of(uint32_t thread, void*) {
  frm_build_stacks(thread);
  return 1;
}
void ensure_frames(thr_table* table, uint32_t thread) {
  // After an attach no frames were followed from the start, so chains are built for the live
  // threads together and not just for the event's thread.
  if (ses_start().attached != 0) {
    uint32_t count = 0;
    thr_table_walk(table, kThreadLive, build_stacks_of, nullptr, &count);
  } else {
    frm_build_stacks(thread);
  }
}

// Internal error for an event of `kind` on a thread the table lacks.
[[noreturn]] void unknown_thread(uint16_t kind) {
  svc_abort(kind == kTargetFirstChance ? 10813 : static_cast<uint16_t>(10800 + kind));
}

void set_stop(thr_table* table, const target_event* event, uint16_t kind, uint64_t datum, void* data) {
  thr_node* node = thr_table_find(table, event->thread);
  if (node == nullptr) unknown_thread(event->kind);
  thr_set_stop(&node->entry, table->event_count, kind, &event->location, datum, data, event->suspend_count,
               event->thread_words[0], event->thread_words[1], event->priority);
  // The new stop can change which container the thread belongs to, so filing follows thr_set_stop.
  thr_reclassify(table, node);
}

// Packs a number into the data pointer itself. Such data must be read back as an integer, never
// dereferenced or freed.
void* value_data(uint32_t value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }

void apply(thr_table* table, target_event* event) {
  switch (event->kind) {
    case kTargetAttached:
    case kTargetStarted: {
      listing seen{table, event};
      // -1 means the walk failed, which ends the call; threads added before that stay in the
      // table.
      if (eng_visit_threads(add_present_thread, reinterpret_cast<uintptr_t>(&seen), 0) == -1) leave_call(-3);
      return;
    }
    case kTargetThreadCreated: {
      thr_node* node = thr_new_node(kSessionPool, event->thread, event->sys_thread_id);
      thr_set_stop(&node->entry, table->event_count, kStopThreadCreated, &event->location, 0, nullptr,
                   event->suspend_count, event->thread_words[0], event->thread_words[1], event->priority);
      thr_classify(&node->entry);
      thr_insert(table, node);
      return;
    }
    case kTargetProcessEnded:
      return set_stop(table, event, kStopProcessEnded, 0, value_data(event->exit_code));
    case kTargetThreadEnded: return set_stop(table, event, kStopThreadEnded, 0, value_data(event->exit_code));
    case kTargetModulesLoaded:
    case kTargetModulesUnloaded: {
      // Checked before the module list is built, so an unknown thread aborts before anything is
      // allocated for it.
      if (thr_table_find(table, event->thread) == nullptr) unknown_thread(event->kind);
      stop_module* modules = stop_modules_build(event->module_count, event->module_table, kSessionPool);
      return set_stop(table, event, event->kind == kTargetModulesLoaded ? kStopModulesLoaded : kStopModulesUnloaded,
                      0, modules);
    }
    case kTargetBreakpoint: return set_stop(table, event, kStopBreakpoint, 0, nullptr);
    case kTargetLastChance:
      // Frames are built before the stop is recorded, because the step machine works on them when
      // it reports the exception.
      ensure_frames(table, event->thread);
      return set_stop(table, event, kStopLastChance, 0, value_data(event->signal_no));
    case kTargetInterrupted: return set_stop(table, event, kStopInterrupted, 0, nullptr);
    case kTargetRuntimeNotice: {
      ensure_frames(table, event->thread);
      uint64_t datum = 0;
      void* data = nullptr;
      const uint16_t sub_kind = rtq_decode_notification(event->thread, &datum, &data);
      // Sub-kinds 1 to 8 map onto consecutive stop kinds: 1 gives kStopFirstNotice and 3 gives
      // kStopFirstNotice + 2. Another value records no stop.
      if (sub_kind >= 1 && sub_kind <= 8)
        set_stop(table, event, static_cast<uint16_t>(kStopFirstNotice + sub_kind - 1), datum, data);
      return;
    }
    case kTargetFirstChance:
      ensure_frames(table, event->thread);
      return set_stop(table, event, kStopFirstChance, 0, value_data(event->signal_no));
    default: return;
  }
}

// The first entry of a container's chains whose stop is pending.
thr_node* first_with_stop(thr_container* container) {
  for (uint32_t bucket = 0; bucket < container->bucket_count; ++bucket)
    for (thr_node* node = container->buckets[bucket]; node != nullptr; node = node->next)
      if (thr_has_stop(&node->entry)) return node;
  return nullptr;
}

}  // namespace

void evt_handle_target_event(thr_table* table, target_event* event) {
  // Applying an event may add or refile nodes, so the remembered lookups and the selection are
  // dropped first.
  table->last_found = nullptr;
  table->stop_node = nullptr;
  table->selected_thread = 0;
  table->selected_node = nullptr;
  // Raised before apply, so that stops are stamped with the number of their own event.
  ++table->event_count;
  apply(table, event);
  // Comes after apply, where ensure_frames still reads the attached setting.
  ses_take_attach_flag();
}

stop_record* evt_next_stop(thr_table* table) {
  // Allocated once per table and reused, so the next call overwrites the record returned by the
  // previous one.
  if (table->stop_record == nullptr)
    table->stop_record = alloc_or_leave(sizeof(stop_record), kSessionPool, 1, 0);
  auto* record = static_cast<stop_record*>(table->stop_record);
  for (;;) {
    thr_node* node = first_with_stop(table->ended);
    if (node == nullptr) node = first_with_stop(table->stopped);
    if (node == nullptr) return nullptr;
    std::memset(record, 0, sizeof *record);
    uint16_t step = 0;
    // False means that no step is left and the stop has been cleared, so the node is refiled and
    // the search restarts. After a reported step the stop remains pending: a breakpoint with kinds
    // in steps 0 and 4 is returned by two successive calls.
    if (!evt_next_step(&node->entry, &step, &record->hit)) {
      thr_reclassify(table, node);
      continue;
    }
    thr_state* state = node->entry.state;
    table->stop_node = node;
    table->selected_node = node;
    table->selected_thread = node->entry.thread;
    record->thread = node->entry.thread;
    record->kind = state->stop_kind;
    record->step = step;
    // Points into the thread's state and is not a copy, so it is valid only while that state keeps
    // this stop.
    record->location = &state->stop_location;
    record->data = reinterpret_cast<uintptr_t>(state->stop_data);
    record->datum = state->stop_datum;
    if (record->kind == 0 || record->kind > kStopFirstChance) svc_abort(10520);
    return record;
  }
}

void evt_clear_event(target_event* event) { std::memset(event, 0, sizeof *event); }

void evt_free_event(target_event* event) {
  // The location must be released before the event is zeroed, which would lose its pointers.
  loc_clear(&event->location);
  evt_clear_event(event);
}

}  // namespace debugengine
