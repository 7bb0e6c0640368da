// The points at work while the program runs: passes counted per thread,
// breakpoints stopping by their interval, and the points following the
// debug information, the rerun and the session's end.
#include "debugger/engine/points/breakpoints/point_stops.h"

#include "debugger/engine/points/breakpoints/point_commands.h"
#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/points/breakpoints/point_setting.h"
#include "debugger/engine/points/conditions/condition_evaluation.h"
#include "debugger/engine/points/deferred/deferred_points.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kThreadEndedEvent = 5;
constexpr uint8_t kCancelBreakpoints = 0x01;
constexpr uint8_t kCancelCountPoints = 0x02;
constexpr uint8_t kStoppedAtBreakpoint = 0x80;
constexpr uint16_t kUnitGoneAtEnd = 14, kEndPassEnd = 15, kUnitGoneAtDetach = 16;

// The thread's counter on the record, made with count 0 when it has none;
// no memory ends the running entry with -3.
hit_counter* counter_of(point_record* record, uint32_t thread) {
  if (hit_counter* counter = pnt_counter(record, thread)) return counter;
  auto* counter = static_cast<hit_counter*>(svc_alloc(sizeof(hit_counter), kKeptPool, 1, 0));
  if (counter == nullptr) leave_call(-3);
  counter->thread = thread;
  hit_counter** link = &record->counters;
  while (*link != nullptr) link = &(*link)->next;
  *link = counter;
  return counter;
}

// The nodes of a unit whose points a unit-wide removal visits: a method
// compiled apart stands for its owner.
template <typename Visit>
void each_point_node(prg_node* root, Visit&& visit) {
  pnt_each_node(root, [&](prg_node* node) {
    prg_node* used = node->prg_kind == 10 ? prg_owner(node) : node;
    if (used != nullptr) visit(used);
  });
}

uint8_t cancels(const point_family& family) {
  return ses_run().rerun_keep & (family.takes_ids ? kCancelBreakpoints : kCancelCountPoints);
}

EVT* running_stop_record() { return ses_run().evt; }

void module_event(const point_family& family, uint16_t code, prg_node* root) {
  EVT* evt = running_stop_record();
  switch (code) {
    case kUnitNew:
      if (family.takes_ids) brk_load_unit(root);
      else cnt_load_unit(root);
      return;
    case kUnitDropped: case kUnitGoneAtEnd: case kUnitGoneAtDetach:
      if (root != nullptr) pnt_delete_all(family, root);
      return;
    case kUnitTargetEnded:
      if (root == nullptr) return;
      if (cancels(family) != 0) pnt_delete_all(family, root);
      else pnt_reset_counters(family, root);
      return;
    case kLoadPassEnd: case kTargetEndPassEnd:
      // A rerun cancelling the points drops those still waiting too.
      if (code == kTargetEndPassEnd && cancels(family) != 0) dfr_clear(pnt_parked_list(family));
      if (family.takes_ids) {
        CID* cid = pnt_take_invalid_ids();
        if (cid != nullptr && evt != nullptr) evt->invalid_ids = cid;
      }
      if (code == kLoadPassEnd && evt != nullptr) {
        LER* errors = ler_take(family.point_kind);
        if (errors != nullptr) (family.takes_ids ? evt->breakpoints : evt->count_points) = errors;
      }
      return;
    case kEndPassEnd: case kSessionDetached:
      dfr_clear(pnt_parked_list(family));
      if (family.takes_ids) subid_purge();
      return;
    default: return;
  }
}

void thread_ended(const point_family& family, uint16_t event, uint32_t thread) {
  if (event != kThreadEndedEvent) return;
  pnt_each_unit([&](load_module*, prg_node* root) {
    pnt_each_node(root, [&](prg_node* node) {
      for (point_record* record = pnt_list(family, node); record != nullptr; record = record->next)
        pnt_drop_counter(record, thread);
    });
  });
}

}  // namespace

int pnt_break_hit(uint32_t thread, prg_node* program, uint16_t, uint32_t, point_record* record) {
  if (program == nullptr || record == nullptr) svc_abort(kNullPointRecord);
  if ((record->state & kNoEffect) != 0) return 0;
  hit_counter* counter = counter_of(record, thread);
  ++counter->count;
  const subid_record* id = subid_find(record->id);
  if (id == nullptr) svc_abort(kUnregisteredId);
  int sum = 1;
  if (id->interval != 0) {
    if (counter->count == id->interval) {
      counter->count = 0;
      sum = 3;
    } else {
      sum = 2;
    }
  }
  sum += cmd_break_condition(program, thread, id->condition, id->operand, id->level);
  bool stop;
  switch (sum) {
    case 11: case 13: case 23: case 31: case 32: case 33: stop = true; break;
    case 12: case 21: case 22: stop = false; break;
    default: svc_abort(kBadDecision);
  }
  if (!stop) return 0;
  if (EVT* evt = running_stop_record(); evt != nullptr) {
    evt->type = kEvtPoint;
    evt->flags |= kStoppedAtBreakpoint;
    evt->hit_count = record->id;
  }
  return 1;
}

int pnt_count_hit(uint32_t thread, prg_node* program, uint16_t, uint32_t, point_record* record) {
  if (program == nullptr || record == nullptr) svc_abort(kNullPointRecord);
  hit_counter* counter = counter_of(record, thread);
  // The count runs round to 1, never to 0 ("not passed").
  counter->count = counter->count == UINT32_MAX ? 1 : counter->count + 1;
  return 0;
}

void pnt_delete_all(const point_family& family, prg_node* root) {
  each_point_node(root, [&](prg_node* node) {
    while (point_record* record = pnt_list(family, node)) {
      pnt_list(family, node) = record->next;
      pnt_remove_record(family, node, record);
    }
  });
}

void pnt_reset_counters(const point_family& family, prg_node* root) {
  each_point_node(root, [&](prg_node* node) {
    for (point_record* record = pnt_list(family, node); record != nullptr; record = record->next)
      pnt_free_counters(record);
  });
}

void brk_delete_all(prg_node* root) { pnt_delete_all(kBreakpoints, root); }
void cnt_delete_all(prg_node* root) { pnt_delete_all(kCountPoints, root); }
void brk_reset_counters(prg_node* root) { pnt_reset_counters(kBreakpoints, root); }
void cnt_reset_counters(prg_node* root) { pnt_reset_counters(kCountPoints, root); }

void brk_module_event(uint16_t code, prg_node* root) { module_event(kBreakpoints, code, root); }
void cnt_module_event(uint16_t code, prg_node* root) { module_event(kCountPoints, code, root); }
void brk_thread_ended(uint16_t event, uint32_t thread) { thread_ended(kBreakpoints, event, thread); }
void cnt_thread_ended(uint16_t event, uint32_t thread) { thread_ended(kCountPoints, event, thread); }

}  // namespace debugengine
