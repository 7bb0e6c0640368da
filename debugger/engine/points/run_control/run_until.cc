// Setting up, planting and ending a run-until.
#include "debugger/engine/points/run_control/run_until.h"

#include "debugger/engine/points/deferred/deferred_lists.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/points/run_control/parsed_locations.h"
#include "debugger/engine/points/run_control/run_until_planting.h"
#include "debugger/engine/points/run_control/run_until_state.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kFlowSwitches = 24 | 96;
// Code n is bit n - 1: codes 1, 4 and 6 are 0x01, 0x08 and 0x20, together 0x29.
constexpr uint8_t kFlowEvents = 0x29;   // codes 1, 4 and 6
constexpr uint8_t kLocalEvents = 0xDB;  // codes 1, 2, 4, 5, 7 and 8
constexpr uint8_t kOutEvents = 0xD3;    // codes 1, 2, 5, 7 and 8
constexpr uint8_t kTargetReached = 0x10;
constexpr uint8_t kGlobal = 0x10, kLocal = 0x20;

// The low four bits hold the kind; the upper bits are masked off before any comparison.
uint8_t kind_of(const loc_node* location) { return location->kind & 0x0F; }

// Clears the pointer too, so it can be called with or without a target.
void free_target() {
  run_until_state& until = ses_run_until();
  if (until.target != nullptr) opr_free_loc_copy(until.target);
  until.target = nullptr;
}

bool call_like(uint16_t kind) { return kind == 305 || kind == 438 || kind == 28 || kind == 96; }

// The program of the stop's statement: in a program's exit code the stop
// program the core finds need not be the one the statement belongs to.
prg_node* current_program() {
  current_stop& stop = ses_stop();
  if (stop.positions != nullptr && stop.positions->program != nullptr)
    return static_cast<prg_node*>(stop.positions->program);
  return static_cast<prg_node*>(stop.program);
}

// NEXT from the current statement: its successors in the current program.
int plant_next(loc_node* target) {
  const stmt_pos* current = ses_stop().positions;
  prg_node* program = current_program();
  if ((target->flags & (kGlobal | kLocal)) == kLocal) {
    if (current != nullptr && call_like(current->kind))
      ses_run_until().flags = kLocalEvents;
    else
      target->flags |= kGlobal;  // both: NEXT GLOBAL until a call is seen
  } else {
    target->flags |= kGlobal;  // NEXT alone is NEXT GLOBAL
  }
  if ((target->flags & kGlobal) != 0) ses_run_until().flags = kFlowEvents;
  ses_set_check_hook(16, runt_flow_hook, 0);
  ses_set_switches(kFlowSwitches, 1);
  // With no current program there is nothing to plant yet; the hook and the switches set above are
  // enough to go on.
  if (program == nullptr) return 0;
  stmt_pos from{};
  if (current != nullptr) from = *current;
  // The program may come from the stop rather than from the position, so it is set explicitly. The
  // link and the names belong to the stop's position and are dropped.
  from.program = program;
  from.route_next = nullptr;
  from.section_name = from.paragraph_name = nullptr;
  // A missing position or code offset 0 counts as the program's start. The planting reports
  // shortage as 0, which becomes 100 here.
  if (pnt_plant_successors(16, &from, current == nullptr || current->code_offset == 0, 0) == 0) return 100;
  ses_run_until().next_frame = frm_first(0);
  return 0;
}

// Each kind sets its event flags and the check hook, then plants at once what can be planted in
// the current program. Returns 0, or 100 on memory shortage, in which case runt_plant frees the
// target.
int plant(const parsed_cmd* command, loc_node* target) {
  run_until_state& until = ses_run_until();
  prg_node* current = current_program();
  switch (kind_of(target)) {
    case kRunStatement: {
      prg_node* program = static_cast<prg_node*>(target->start->program);
      until.flags = kFlowEvents;
      ses_set_check_hook(16, runt_flow_hook, 0);
      // The statement lies in another program, so nothing is planted now and the flow switches are
      // turned on to notice when that program becomes active.
      if (current == nullptr || program != current) {
        ses_set_switches(kFlowSwitches, 1);
        return 0;
      }
      // The target is in the current program and is planted directly, so the switches are needed
      // only when a trace or checks are active.
      ses_set_switches(kFlowSwitches, ses_trace_or_checks_active() ? 1 : 0);
      return runt_plant_statement(current, target) == 100 ? 100 : 0;
    }
    case kRunNext:
      return plant_next(target);
    case kRunEntry: case kRunExit: case kRunKinds: {
      if (command->proc_list == nullptr) svc_abort(26608);
      prog_qual* programs = nullptr;
      // The new list is copied before the old one is freed, so a shortage leaves the old list in
      // place.
      if (opr_copy_prog_qual(command->proc_list, kKeptPool, &programs) != 0) return 100;
      if (until.programs != nullptr) opr_free_prog_qual(until.programs);
      until.programs = programs;
      until.flags = kFlowEvents;
      ses_set_check_hook(16, runt_flow_hook, 0);
      ses_set_switches(kFlowSwitches, 1);
      // All listed programs count as targets, so the switches stay on even after the current
      // program was planted.
      return current != nullptr ? runt_plant_matching(current, target) : 0;
    }
    case kRunFile: {
      // The IN program, by default the scope.
      const prog_qual* in = command->in_qual != nullptr ? command->in_qual : ses_operand().implicit_scope;
      if (in == nullptr) svc_abort(26609);
      prog_qual* programs = nullptr;
      if (opr_copy_prog_qual(in, kKeptPool, &programs) != 0) return 100;
      if (until.programs != nullptr) opr_free_prog_qual(until.programs);
      until.programs = programs;
      until.flags = kFlowEvents;
      ses_set_check_hook(16, runt_flow_hook, 0);
      // As with a statement target, only the current program can be planted now.
      if (current == nullptr || programs->program != current) {
        ses_set_switches(kFlowSwitches, 1);
        return 0;
      }
      ses_set_switches(kFlowSwitches, ses_trace_or_checks_active() ? 1 : 0);
      return runt_plant_file(current, target) == 100 ? 100 : 0;
    }
    case kRunOut:
      until.flags = kOutEvents;
      ses_set_check_hook(16, runt_flow_hook, 0);
      return runt_plant_out(target);
    default:
      svc_abort(26605);
  }
}

// The thread whose hits end the run: the selected one; for ENTRY and
// EXIT only with THREAD(&) (the analysis's default), every thread with
// THREAD(*). 0, or 100.
int target_thread(const parsed_cmd* command) {
  // The selected thread is the default; only ENTRY and EXIT look at the thread operand.
  run_until_state& until = ses_run_until();
  until.thread = thr_selected();
  const uint8_t kind = kind_of(command->locations);
  if (kind != kRunEntry && kind != kRunExit) return 0;
  const thread_list* operand = command->thread_keyword;
  if (until.thread_operand != nullptr) opr_free_thread_list(until.thread_operand);
  until.thread_operand = nullptr;
  if (operand != nullptr && opr_copy_thread_list(operand, kKeptPool, &until.thread_operand) != 0) return 100;
  // Thread 0 is what runt_check_stop takes as any thread, and a missing operand gives it too.
  if (operand == nullptr || operand->kind != kThreadsSelected) until.thread = 0;
  return 0;
}

// The command's one location in pool 1, a statement target with its
// resolved statement: 0, or 100.
int copy_location(const parsed_cmd* command, loc_node** copy) {
  // Exactly one location is accepted, since the session keeps a single target.
  const loc_node* location = command->locations;
  if (location == nullptr || location->next != nullptr) svc_abort(26602);
  if (opr_copy_loc_node(location, kKeptPool, copy) != 0) return 100;
  // Only statement targets carry a start position that has to be resolved.
  if (kind_of(*copy) != kRunStatement) return 0;
  stmt_pos resolved{};
  const int found = rcl_start_statement(command, *copy, &resolved);
  if (found != 0) {
    opr_free_loc_copy(*copy);
    *copy = nullptr;
    if (found == 100) return 100;
    svc_abort(26604);
  }
  // The resolved statement replaces the last position of the route, the one it was read from; its
  // own link is null, so the chain still ends there.
  stmt_pos* last = (*copy)->start;
  while (last->route_next != nullptr) last = last->route_next;
  *last = resolved;
  return 0;
}

// Copies the location, plants it and only then makes it the session's target, so on a failure the
// copy is freed and the earlier target stays. The thread is set last. Returns 0, or a nonzero
// status from the steps.
int runt_plant(const parsed_cmd* command) {
  loc_node* copy = nullptr;
  if (copy_location(command, &copy) != 0) return 100;
  const int status = plant(command, copy);
  if (status != 0) {
    opr_free_loc_copy(copy);
    return status;
  }
  if (ses_run_until().target != nullptr) free_target();
  ses_run_until().target = copy;
  return target_thread(command);
}

// Targets in programs not loaded yet wait in the deferred list of kind 16
// until their unit is read (runt_arm_target). Without a target planted
// now, the thread they count on is set here.
int park_targets(const parsed_cmd* deferred, bool alone) {
  parsed_cmd* kept = nullptr;
  if (opr_copy_parse(deferred, kKeptPool, &kept) != 0) return 100;
  const int parked = pnt_apply(kept, 0);
  if (parked == 100) return 100;
  if (parked != 0) svc_abort(26603);
  // When a target was also planted now, runt_plant has already set the thread.
  return alone ? target_thread(deferred) : 0;
}

bool targets_parked() { return *dfr_main_head(kDeferredRunTarget) != nullptr; }

}  // namespace

// Takes the records resolved now and those to be deferred; at least one must be given. First it
// settles what happens to an earlier run-until, then it plants the resolved part and parks the
// rest. Returns 0 when done, 1 after message 4000 and 100 on memory shortage.
int runt_setup(void* resolved_records, void* deferred_records) {
  run_until_state& until = ses_run_until();
  auto* resolved = static_cast<const parsed_cmd*>(resolved_records);
  auto* deferred = static_cast<const parsed_cmd*>(deferred_records);
  if (resolved == nullptr && deferred == nullptr) svc_abort(26601);
  const loc_node* location = (resolved != nullptr ? resolved : deferred)->locations;
  if (location == nullptr || location->next != nullptr) svc_abort(26602);
  const uint8_t kind = kind_of(location);
  // A target parked for a program not loaded yet has no target record.
  if (until.target == nullptr && !targets_parked()) {
    // Going on with a pending target makes no sense when none is planted or parked.
    if (kind == kRunPending) {
      svc_add_message(4000, "");
      return 1;
    }
    if ((kind < kRunStatement || kind > kRunFile) && kind != kRunOut) svc_abort(26605);
    until.reached = 0;
  } else if (kind == kRunPending) {
    // A NEXT keeps its target after it was reached, so the reached mark tells that nothing is
    // pending any more.
    if (until.reached != 0) {
      svc_add_message(4000, "");
      return 1;
    }
    return 0;
  } else if (kind == kRunNext && until.target != nullptr && kind_of(until.target) == kRunNext) {
    // The points, hooks and flags of the first NEXT serve again.
    until.reached = 0;
    free_target();
  } else if ((kind >= kRunStatement && kind <= kRunFile) || kind == kRunOut) {
    // The old target is of another kind or is not a repeated NEXT, so its points, hooks and parked
    // records all go before the new ones are set.
    runt_clear();
  } else {
    svc_abort(26605);
  }
  if (resolved != nullptr) {
    const int status = runt_plant(resolved);
    if (status != 0 && status != 1 && status != 100) svc_abort(26606);
    if (status != 0) return status;
  }
  return deferred != nullptr ? park_targets(deferred, resolved == nullptr) : 0;
}

// Turns a parked record into an armed target once its program is known. Unlike runt_plant it
// returns 1 when done and 0 on memory shortage.
int runt_arm_target(const parsed_cmd* record) {
  run_until_state& until = ses_run_until();
  const uint8_t kind = kind_of(record->locations);
  const prog_qual* qualifier = nullptr;
  switch (kind) {
    case kRunStatement: case kRunFile: qualifier = record->in_qual; break;
    case kRunEntry: case kRunExit: case kRunKinds: qualifier = record->proc_list; break;
    default: svc_abort(26614);
  }
  if (qualifier == nullptr) svc_abort(26615);
  prog_qual* programs = nullptr;
  if (opr_copy_prog_qual(qualifier, kKeptPool, &programs) != 0) return 0;
  programs->next = nullptr;
  // ENTRY, EXIT and the other program-list kinds can be armed once per program; the first call
  // makes the target and later ones share it.
  if (kind == kRunStatement || kind == kRunFile || until.target == nullptr) {
    loc_node* copy = nullptr;
    if (copy_location(record, &copy) != 0) {
      // The session does not own the list yet, so it has to be freed here.
      opr_free_prog_qual(programs);
      return 0;
    }
    free_target();
    until.target = copy;
  }
  if (kind == kRunStatement || kind == kRunFile) {
    // Statement and file targets have one program, so the new entry replaces the list.
    if (until.programs != nullptr) opr_free_prog_qual(until.programs);
    until.programs = programs;
  } else {
    // The list kinds collect their programs: arming A and then B gives the list B, A.
    programs->next = until.programs;
    until.programs = programs;
  }
  // The codes 5 and 8 a NEXT or OUT set stay as they are.
  until.flags = static_cast<uint8_t>((until.flags & 0x90) | kFlowEvents);
  ses_set_check_hook(16, runt_flow_hook, 0);
  // The program was just read, so it is not active yet: its points are
  // planted when it becomes active, which the flow switches tell.
  ses_set_switches(kFlowSwitches, 1);
  return 1;
}

// Ends the run-until completely, including targets still parked. Each owned pointer is cleared
// after its free, so a second call finds nothing left to release. The flow switches are not
// changed here.
void runt_clear() {
  run_until_state& until = ses_run_until();
  until.flags = 0;
  ses_set_check_hook(16, nullptr, 2);
  until.reached = 0;
  free_target();
  until.next_frame = nullptr;
  if (until.programs != nullptr) opr_free_prog_qual(until.programs);
  until.programs = nullptr;
  pnt_clear_category(16, nullptr, true);
  dfr_clear(kDeferredRunTarget);
  until.out_frame = nullptr;
  until.thread = 0;
  if (until.thread_operand != nullptr) opr_free_thread_list(until.thread_operand);
  until.thread_operand = nullptr;
}

// Decides whether a hit by this thread ends the run, and marks the event if so. Returns 1 to stop
// and 0 to go on.
int runt_check_stop(uint32_t thread, EVT* evt) {
  run_until_state& until = ses_run_until();
  // A target that is only parked has no record here, so no hit can end the run yet.
  if (until.target == nullptr) return 0;
  bool ends = false;
  switch (kind_of(until.target)) {
    case kRunStatement: case kRunKinds: case kRunFile: case kRunNext:
      ends = thread == until.thread;
      break;
    case kRunEntry: case kRunExit:
      ends = until.thread == 0 || thread == until.thread;
      break;
    case kRunOut:
      // The right thread is not enough for OUT: its first frame must also be the remembered one,
      // so a hit in another frame goes on.
      ends = thread == until.thread && frm_first(thread) == until.out_frame;
      break;
    default:
      svc_abort(26607);
  }
  if (!ends) return 0;
  // NEXT keeps its target: its points serve the next NEXT.
  if (kind_of(until.target) != kRunNext) runt_clear();
  // Set after runt_clear, which resets the mark. After a NEXT, runt_setup reads it to tell a
  // finished run from a pending one.
  until.reached = 1;
  evt->type = kEvtPoint;
  evt->flags |= kTargetReached;
  return 1;
}

}  // namespace debugengine
