/*
 * Turns a run target into points of category 16 inside one program. A statement target and OUT
 * already have a single code position and plant it directly, while ENTRY, EXIT, statement kinds
 * and FILE let a resolver attach positions to a work node and plant those that lie in the program.
 * The session's run-until state supplies the program list to match against and receives the OUT
 * frame. Most planters answer 0 for success and 100 for a memory shortage, but the one for NEXT
 * answers 1 and 0, so callers must not mix the two conventions.
 */
#include "debugger/engine/points/run_control/run_until_planting.h"

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/locations/location_nodes.h"
#include "debugger/engine/debug_info/locations/location_statements.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/points/run_control/run_until.h"
#include "debugger/engine/points/run_control/run_until_state.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kRunCategory = 16;

// Translates pnt_set's 0 for failure into 100. The category bit is set after the point exists, so
// a failed first point does not mark the program.
int plant_at(prg_node* program, int16_t section, uint32_t offset) {
  if (pnt_set(kRunCategory, program, static_cast<uint16_t>(section), offset, nullptr, kPointAgain) == 0) return 100;
  program->categories |= pnt_category_bit(kRunCategory);
  return 0;
}

// The statements a resolver attached to a work copy of the target's node.
template <typename Resolver>
int plant_resolved(prg_node* program, const loc_node* target, Resolver resolve) {
  auto* node = static_cast<loc_node*>(svc_alloc(sizeof(loc_node), kWorkPool, 1, 0));
  if (node == nullptr) return 100;
  node->kind_code = kLocNodeRecord;
  node->kind = target->kind;
  node->flags = target->flags;
  node->stmt_kinds = target->stmt_kinds;
  const int found = resolve(node);
  // The resolver's 8 means that it found no statement; callers see that as 1.
  if (found == 8) return 1;
  // The comma expression only gives the abort branch an int value; results other than 0, 8 and 100
  // are internal errors.
  if (found != 0) return found == 100 ? 100 : (svc_abort(26612), 0);
  // A resolver may chain more nodes behind the first. Each contributes its first start position,
  // and nodes without one or in another program are passed over.
  for (const loc_node* at = node; at != nullptr; at = at->next) {
    const stmt_pos* position = at->start;
    if (position == nullptr || position->program != program) continue;
    if (plant_at(program, position->code_section, position->code_offset) != 0) return 100;
  }
  return 0;
}

// The program or one of its owners (a FACTORY or OBJECT paragraph stands
// for its class).
bool owned_by(const prg_node* program, const prg_node* owner) {
  // The walk begins at the program itself, so a program counts as its own owner. It stops before a
  // level 0 node, which is never compared.
  for (const prg_node* at = program; at != nullptr && at->level != 0; at = at->parent)
    if (at == owner) return true;
  return false;
}

int refuse_out(uint16_t number) {
  svc_add_message(number, "");
  runt_clear();
  return 1;
}

}  // namespace

// The caller must have checked that the last position on the route lies in `program`, as
// runt_flow_hook does; otherwise this aborts.
int runt_plant_statement(prg_node* program, const loc_node* target) {
  const stmt_pos* last = target->start;
  if (last == nullptr) svc_abort(26610);
  while (last->route_next != nullptr) last = last->route_next;
  if (last->program != program) svc_abort(26611);
  return plant_at(program, last->code_section, last->code_offset);
}

// The target is not needed: the place comes from the selected thread's frames alone.
int runt_plant_out(const loc_node*) {
  const uint32_t thread = thr_selected();
  frm_frame* innermost = frm_first(thread);
  if (innermost == nullptr || innermost->kind != kProgramFrame || innermost->program == nullptr ||
      ses_stop().program == nullptr)
    return refuse_out(4002);
  // The first frame outwards that records where control comes back.
  frm_frame* caller = innermost->next;
  // Section 0 together with offset 0 means that no return point is recorded; section 1 with offset
  // 0 would count as one. Frames that are not program frames are passed over.
  while (caller != nullptr && (caller->kind != kProgramFrame || (caller->to.section == 0 && caller->to.offset == 0)))
    caller = caller->next;
  if (caller == nullptr) return refuse_out(4003);
  if (const int planted = plant_at(caller->program, caller->to.section, caller->to.offset); planted != 0)
    return planted;
  // Set only after the point is planted, so a shortage leaves no frame to wait for.
  ses_run_until().out_frame = caller;
  return 0;
}

int runt_plant_entry(prg_node* program, const loc_node* target, uint32_t name_index) {
  return plant_resolved(program, target, [&](loc_node* node) {
    // Name index 0 or 1 stands for the program's own entry; index 3, for example, asks for that
    // nested entry point.
    return name_index <= 1 ? rec_entry_statements(program, node) : rec_nested_entry(program, name_index, node);
  });
}

int runt_plant_exit(prg_node* program, const loc_node* target) {
  return plant_resolved(program, target, [&](loc_node* node) { return rec_exit_statements(program, node); });
}

int runt_plant_kinds(prg_node* program, const loc_node* target) {
  return plant_resolved(program, target, [&](loc_node* node) { return rec_kind_statements(program, node); });
}

int runt_plant_matching(prg_node* program, const loc_node* target) {
  constexpr int kMost = 16;
  const prog_qual* matches[kMost];
  int count = 0;
  // No match is a normal outcome for a program that the target does not name, hence 0.
  if (runt_match_programs(program, ses_run_until().programs, matches, kMost, &count) != 0) return 0;
  for (int i = 0; i < count; ++i) {
    int status = 0;
    switch (target->kind & 0x0F) {
      case kRunEntry: status = runt_plant_entry(program, target, matches[i]->name_index); break;
      case kRunExit: status = runt_plant_exit(program, target); break;
      default: status = runt_plant_kinds(program, target); break;
    }
    // Status 1, nothing found for this match, is passed over so that later ENTRY qualifiers still
    // get their points.
    if (status == 100) return 100;
    // ENTRY goes on because each qualifier can carry a different name_index.
    if ((target->kind & 0x0F) != kRunEntry) break;  // one planting serves every match
  }
  return 0;
}

int runt_plant_file(prg_node* program, const loc_node* target) {
  if (target->resolved == nullptr) return 1;
  return plant_resolved(program, target, [&](loc_node* node) {
    return rec_collect_statements(nullptr, target->resolved, program, node);
  });
}

int runt_match_programs(prg_node* program, const prog_qual* list, const prog_qual** matches, int capacity,
                        int* count) {
  *count = 0;
  // The capacity test also guarantees room for the "*" case, which writes matches[0].
  for (const prog_qual* at = list; at != nullptr && *count < capacity; at = at->next) {
    bool match = false;
    switch (at->kind) {
      case kQualAll:
        // "*" replaces what was collected before it: for the list A, * and program A, the answer
        // is the "*" qualifier alone with a count of 1.
        matches[0] = at;
        *count = 1;
        return 0;
      case kQualName: case kQualNested: case kQualCurrent: case kQualObject: case kQualFactory: case kQualMethod:
        match = at->program == program;
        break;
      case kQualNameStar: case kQualClassStar:
        // A star form also takes in programs nested below the named one; a qualifier with no
        // program node yet cannot match.
        match = at->program != nullptr && owned_by(program, at->program);
        break;
      default:
        svc_abort(26613);
    }
    if (match) matches[(*count)++] = at;
  }
  return *count > 0 ? 0 : 1;
}

// Only the program is filled in; section and offset stay 0, and `start` tells the scope walk to
// begin at the program's start.
int runt_plant_next_in(prg_node* program, bool start) {
  stmt_pos from{};
  from.program = program;
  return pnt_plant_successors(kRunCategory, &from, start, 0);
}

}  // namespace debugengine
