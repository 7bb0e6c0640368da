// The resolved operands of a point command applied to the loaded
// programs: with an IN qualifier the analysis has already found the
// statements; with a PROC entry the location (ENTRY, EXIT, STMT( or *) is
// resolved here in every program the entry names.
#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/points/breakpoints/point_setting.h"
#include "debugger/engine/points/breakpoints/point_stops.h"
#include "debugger/engine/debug_info/locations/location_statements.h"
#include "debugger/engine/debug_info/names/name_texts.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/points/stops/api_threads.h"

namespace debugengine {
namespace {

// Walks a command's operands and brings each location down to statement positions, where
// at_statement sets a point or marks the existing ones. Operands with an IN qualifier already
// carry positions and go through apply_statements. Those with a PROC entry go through apply_proc,
// which picks the programs, and apply_location, which resolves the location in each. A non-zero
// status ends the walk and is passed up unchanged; the four functions at the end only fix family
// and action.
constexpr uint8_t kLocationRange = 0x10;
enum : uint8_t { kLocEntry = 2, kLocExit = 3, kLocKinds = 4, kLocAll = 9 };
constexpr uint8_t kSkippedPosition = 0x40;

// What stays the same for one operand. `argument` depends on `action`: the subcommand ID when
// setting (0 for count points), the operand's delete or switch choice when marking.
struct walk {
  const point_family& family;
  point_action action;
  uint16_t argument;
};

// Follows `route_next` to the last position, the one the callers apply the point to. A null chain
// gives null, which callers must test.
const stmt_pos* last_of(const stmt_pos* chain) {
  while (chain != nullptr && chain->route_next != nullptr) chain = chain->route_next;
  return chain;
}

// Only setting can fail; marking answers 0 whatever it finds. `at` must be the insertion point for
// this family, program and statement number.
int at_statement(const walk& w, point_record**& at, uint8_t kind, prg_node* program, const stmt_pos& position,
                 const name_record* name) {
  if (w.action == kSetPoints) return pnt_set_at(w.family, at, kind, program, position, w.argument, name);
  pnt_mark_at(w.family, at, position, w.argument);
  return 0;
}

int apply_statements(const walk& w, const loc_node* locations) {
  for (const loc_node* node = locations; node != nullptr; node = node->next) {
    const stmt_pos* start = last_of(node->start);
    if (start == nullptr || start->program == nullptr) svc_abort(kPositionWithoutProgram);
    auto* program = static_cast<prg_node*>(start->program);
    point_record** at = pnt_insertion_point(w.family, program, start->stmt_no);
    if (int status = at_statement(w, at, kAtStatement, program, *start, node->start_text); status != 0)
      return status;
    const stmt_pos* end = (node->kind & kLocationRange) != 0 ? last_of(node->end) : nullptr;
    // A single statement, or a range ending on the number it starts with, is finished by the point
    // applied above.
    if (end == nullptr || end->stmt_no == start->stmt_no) continue;
    // Every breakable statement up to the end; only the end carries its text.
    stmt_pos from = *start;
    for (;;) {
      stmt_pos found{};
      // Step 8 means nothing more was found, so `found` is not used. Step 4 means `found` is the
      // end itself, which is still applied before the loop stops.
      const int step = rec_next_statement(static_cast<prg_node*>(start->program), &from, end, kAnyProgram, &found);
      if (step == 8) break;
      // The range may run into another program, whose points hang in a different list, so the
      // insertion point is looked up again. Within one program the same `at` goes on serving.
      if (found.program != program) {
        program = static_cast<prg_node*>(found.program);
        at = pnt_insertion_point(w.family, program, found.stmt_no);
      }
      const name_record* name = step == 4 ? node->end_text : nullptr;
      if (int status = at_statement(w, at, kAtStatement, program, found, name); status != 0) return status;
      if (step == 4) break;
      from = found;
    }
  }
  return 0;
}

// The message of a program without the ENTRY or EXIT location.
uint16_t missing_location_message(const walk& w, uint8_t kind) {
  // Any kind but ENTRY is told as EXIT, so the caller keeps kLocKinds away from here.
  const bool entry = kind == kLocEntry;
  if (w.family.takes_ids) return w.action == kSetPoints ? (entry ? 4083 : 4084) : (entry ? 4067 : 4068);
  return w.action == kSetPoints ? (entry ? 4051 : 4052) : (entry ? 4035 : 4036);
}

int resolve_location(const walk& w, uint8_t kind, prg_node* program, uint32_t name_index, loc_node* copy) {
  switch (kind) {
    case kLocEntry:
      if (name_index < 1) svc_abort(kBadNameIndex);
      // Index 1 is the program's own entry; a higher index is looked up as a nested entry. Indexes
      // start at 1, so 0 is an internal error.
      return name_index == 1 ? rec_entry_statements(program, copy) : rec_nested_entry(program, name_index, copy);
    case kLocExit: return rec_exit_statements(program, copy);
    case kLocKinds: return rec_kind_statements(program, copy);
    default: (void)w; svc_abort(kBadLocationKind);
  }
}

int apply_location(const walk& w, const loc_node* location, prg_node* program, uint32_t name_index) {
  // A location under a PROC entry must arrive unresolved, since its positions are found here for
  // each program.
  if (location->file_name != nullptr || location->resolved != nullptr || location->start != nullptr ||
      location->end != nullptr || program == nullptr)
    svc_abort(kLocationResolvedBefore);
  const uint8_t kind = location->kind & 0x0F;
  if (kind == kLocAll) {
    // The location * works on points that already exist, so it can be marked but not set. No
    // statement is resolved for it and no copy is made.
    if (w.action == kSetPoints) svc_abort(kBadLocationKind);
    for (point_record* record = pnt_list(w.family, program); record != nullptr; record = record->next)
      pnt_apply_choice(w.family, record, w.argument);
    return 0;
  }
  loc_node* copy = nullptr;
  // One operand's location may be applied to many programs. Each resolves its own copy, so
  // positions found in one never show up in the next.
  if (opr_copy_loc_node(location, kWorkPool, &copy) != 0) return 100;
  int status = resolve_location(w, kind, program, name_index, copy);
  // A program without the location is no failure: the status goes back to 0 so the walk can go on
  // to further programs. ENTRY and EXIT queue a message naming the program, while missing
  // statement kinds pass silently.
  if (status == 8) {
    status = 0;
    if (kind != kLocKinds) {
      counted_text* name = nullptr;
      status = nam_make_program_name(program, &name);
      if (status == 0) {
        svc_add_message(missing_location_message(w, kind), "%.*s", static_cast<int>(name->length), text_bytes(name));
        txt_free(name);
      }
    }
  } else if (status == 0) {
    const uint8_t record_kind = kind == kLocEntry ? kAtEntry : kind == kLocExit ? kAtExit : kAtKinds;
    for (loc_node* node = copy; node != nullptr && status == 0; node = node->next) {
      if ((node->flags & kSkippedPosition) != 0) continue;
      const stmt_pos* position = last_of(node->start);
      if (position == nullptr || position->program == nullptr) svc_abort(kPositionWithoutProgram);
      // The point belongs to the program of the position found, which need not be the one passed
      // in.
      auto* at_program = static_cast<prg_node*>(position->program);
      point_record** at = pnt_insertion_point(w.family, at_program, position->stmt_no);
      status = at_statement(w, at, record_kind, at_program, *position, nullptr);
    }
  }
  // Reached after success and after failure alike, so the copy is released on both ways.
  opr_free_loc_copy(copy);
  return status;
}

bool point_program(const prg_node* node) {
  return node->prg_kind == kProgram || node->prg_kind == kNestedProgram || node->prg_kind == kMethod;
}

int apply_proc(const walk& w, const parsed_cmd* operand, bool only) {
  const prog_qual* qualifier = operand->proc_list;
  const loc_node* location = operand->locations;
  int status = 0;
  switch (qualifier->kind) {
    case kQualAll:
      if (!only) svc_abort(kNotTheOnlyOperand);
      pnt_each_unit([&](load_module*, prg_node* root) {
        pnt_each_node(root, [&](prg_node* node) {
          // The callbacks cannot stop the walk, so after a failure the remaining nodes are passed
          // over and the first status is kept.
          if (status == 0 && point_program(node)) status = apply_location(w, location, node, 1);
        });
      });
      return status;
    case kQualName: case kQualNested: case kQualCurrent: case kQualObject: case kQualFactory: case kQualMethod:
      return apply_location(w, location, qualifier->program, qualifier->name_index);
    case kQualNameStar:
      status = apply_location(w, location, qualifier->program, 1);
      pnt_each_node(qualifier->program, [&](prg_node* node) {
        if (status == 0) status = apply_location(w, location, node, 1);
      });
      return status;
    case kQualClassStar:
      for (prg_node* node = prg_walk_next(qualifier->program, nullptr); node != nullptr && status == 0;
           node = prg_walk_next(qualifier->program, node)) {
        // A method compiled apart stands for the method its class holds.
        prg_node* used = node->prg_kind == 10 ? prg_owner(node) : node;
        // The loop steps on from `node`, not from `used`, so replacing a method by its owner does
        // not move the walk. A null owner is skipped.
        if (used != nullptr && point_program(used)) status = apply_location(w, location, used, 1);
      }
      return status;
    default: svc_abort(kBadQualifierKind);
  }
}

}  // namespace

int pnt_walk_operands(const point_family& family, point_action action, parsed_cmd* list, uint16_t argument) {
  if (list == nullptr || list->locations == nullptr) svc_abort(kOperandWithoutLocation);
  // 0 stands for no ID, as in pnt_make_record's failure result. Count points carry none and pass
  // 0.
  if (action == kSetPoints && family.takes_ids && argument == 0) svc_abort(kOperandWithoutId);
  for (parsed_cmd* operand = list; operand != nullptr; operand = operand->next) {
    // When marking, the choice is read from each operand and the caller's `argument` is ignored.
    const walk w{family, action, action == kSetPoints ? argument : pnt_mark_choice(family, operand)};
    // Exactly one of the two qualifiers must be present; both or neither is an internal error.
    if ((operand->in_qual != nullptr) == (operand->proc_list != nullptr)) svc_abort(kBadOperandForm);
    const bool only = operand == list && operand->next == nullptr;
    int status;
    if (operand->in_qual != nullptr) {
      if (!only) svc_abort(kNotTheOnlyOperand);
      status = apply_statements(w, operand->locations);
    } else {
      status = apply_proc(w, operand, only);
    }
    // Later operands are left untouched, but points already set or marked stay for the sweep the
    // commands run afterwards.
    if (status != 0) return status;
    // A thread's end frees the counters of the points just set.
    if (action == kSetPoints)
      ses_set_report_hook(family.point_kind, family.takes_ids ? brk_thread_ended : cnt_thread_ended);
  }
  return 0;
}

}  // namespace debugengine

namespace debugengine {

int brk_set_operands(parsed_cmd* resolved, uint16_t id) {
  return pnt_walk_operands(kBreakpoints, kSetPoints, resolved, id);
}
int brk_mark_operands(parsed_cmd* resolved) { return pnt_walk_operands(kBreakpoints, kMarkPoints, resolved, 0); }
int cnt_set_operands(parsed_cmd* resolved) { return pnt_walk_operands(kCountPoints, kSetPoints, resolved, 0); }
int cnt_mark_operands(parsed_cmd* resolved) { return pnt_walk_operands(kCountPoints, kMarkPoints, resolved, 0); }

}  // namespace debugengine
