// The temporary points at the statements that can follow a stop: the
// statements of the scope (paragraph, section or program) that holds it,
// from its first statement on, and, the first time a program is planted,
// the statements where execution goes on after conditional phrases, scope
// ends and performed procedures. The scopes whose successors are planted
// are remembered per category, so that a later stop in one of them plants
// nothing again.
#include "debugger/engine/debug_info/flow_steps/flow_steps.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kPositionTag = 0x600;
// What the walks answer.
enum : int { kFound = 0, kEnd = 1, kEveryStatement = 2, kNoMemory = 100 };
// The scope start's reference at a control entry and at kind 473: they
// name no paragraph.
constexpr int64_t kAtControlEntry = 0, kAtScopeBreak = -1;

bool handled(const pnt_handled* list, int32_t index) {
  for (const pnt_handled* block = list; block != nullptr; block = block->next)
    for (int i = 0; i <= block->last; ++i)
      if (block->items[i] == index) return true;
  return false;
}

// A block with `index` as its first item; null on a shortage.
pnt_handled* new_block(int32_t index) {
  auto* block = static_cast<pnt_handled*>(svc_alloc(sizeof(pnt_handled), kKeptPool, 1, 0));
  if (block != nullptr) block->items[0] = index;
  return block;
}

// Records a scope whose successors are planted: 1, or 0.
int remember(pnt_handled*& list, int32_t index) {
  if (list == nullptr) return (list = new_block(index)) != nullptr ? 1 : 0;
  pnt_handled* last = list;
  while (last->next != nullptr) last = last->next;
  if (last->last + 1 < kHandledItems) {
    last->items[++last->last] = index;
    return 1;
  }
  return (last->next = new_block(index)) != nullptr ? 1 : 0;
}

// Every statement of the program, with the all-planted mark: 1, or 0.
int plant_every_statement(uint16_t category, prg_node* program, uint16_t flags, pnt_handled*& list) {
  if (pnt_plant_program(category, program, flags) == 0) return 0;
  if (list == nullptr && (list = new_block(0)) == nullptr) return 0;
  list->all_planted = 1;
  return 1;
}

int plant_at(uint16_t category, prg_node* program, const stmt_pos& at, uint16_t flags) {
  return pnt_set(category, program, static_cast<uint16_t>(at.code_section), at.code_offset, nullptr, flags) != 0 ? 1
                                                                                                                  : 0;
}

// The walk of the scope that holds the stop, statement by statement from
// its first: kFound when done (*index the scope's), kEveryStatement,
// kNoMemory.
int plant_scope(uint16_t category, prg_node* program, const stmt_pos* stop, bool start, bool planted_before,
                uint16_t flags, int64_t* index) {
  stmt_pos at{};
  at.tag = kPositionTag;
  int result = kFound;
  for (bool first = true;; first = false) {
    int64_t reference = 0;
    const int step = rec_walk_scopes(program, 0, first && start ? 1 : 0, stop, &at, &reference);
    if (step == kEnd) break;
    if (step == kEveryStatement || step == kNoMemory) {
      result = step;
      break;
    }
    if (step != kFound) svc_abort(26005);
    if (first) *index = reference;
    // A program planted before holds the first statement of a named scope
    // already: the list builder planted it with the program.
    const bool known = first && planted_before && reference != kAtControlEntry && reference != kAtScopeBreak;
    if (!known && plant_at(category, program, at, flags) == 0) {
      result = kNoMemory;
      break;
    }
  }
  svc_free_position(&at);
  return result;
}

// The statements where execution goes on, for a program's first planting:
// kFound, kEveryStatement, kNoMemory.
int plant_joins(uint16_t category, prg_node* program, uint16_t flags) {
  flow_walk_state state{};
  stmt_pos at{};
  at.tag = kPositionTag;
  int result = kFound;
  for (;;) {
    const int step = rec_build_stmt_list(program, 0, &state, &at);
    if (step == kEnd) break;
    if (step == kEveryStatement || step == kNoMemory) {
      result = step;
      break;
    }
    if (step != kFound) svc_abort(26006);
    if (plant_at(category, program, at, flags) == 0) {
      result = kNoMemory;
      break;
    }
  }
  rec_free_pending(&state);
  svc_free_position(&at);
  return result;
}

}  // namespace

int pnt_plant_successors(uint16_t category, const stmt_pos* position, bool start, uint16_t flags) {
  if (position == nullptr) svc_abort(26002);
  auto* program = static_cast<prg_node*>(position->program);
  pnt_check_planting(category, program);
  pnt_handled*& list = pnt_handled_list(program, category);
  const bool planted_before = pnt_category_planted(program, category);
  const auto again = static_cast<uint16_t>(flags | kPointAgain);
  if (planted_before && list != nullptr && list->all_planted == 1) return 1;
  int64_t index = 0;
  if (planted_before) {
    stmt_pos scope_start{};
    scope_start.tag = kPositionTag;
    const int found = rec_walk_scopes(program, 1, start ? 1 : 0, position, &scope_start, &index);
    svc_free_position(&scope_start);
    if (found == kEnd || found == kEveryStatement) return plant_every_statement(category, program, again, list);
    if (found == kNoMemory) return 0;
    if (found != kFound) svc_abort(26007);
    if (handled(list, static_cast<int32_t>(index))) return 1;
  }
  int64_t walked = index;
  const int scope = plant_scope(category, program, position, start, planted_before, again, &walked);
  if (scope == kNoMemory) return 0;
  if (scope == kEveryStatement) return plant_every_statement(category, program, again, list);
  if (!planted_before) index = walked;
  if (remember(list, static_cast<int32_t>(index)) == 0) return 0;
  if (!planted_before) {
    const int joins = plant_joins(category, program, again);
    if (joins == kNoMemory) return 0;
    if (joins == kEveryStatement) return plant_every_statement(category, program, again, list);
    program->categories |= pnt_category_bit(category);
  }
  return 1;
}

}  // namespace debugengine
