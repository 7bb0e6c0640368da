// Planting a category's points at every statement of a program and
// removing them again.
#include "debugger/engine/points/run_control/category_points.h"

#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_search.h"

namespace debugengine {
namespace {

constexpr uint16_t kPositionTag = 0x600;

void clear_in_node(uint16_t category, prg_node* program) {
  if (!pnt_category_planted(program, category)) return;
  pnt_delete_program(category, program, true);
  program->categories &= static_cast<uint8_t>(~pnt_category_bit(category));
  if (category >= 13) {
    pnt_handled*& list = pnt_handled_list(program, category);
    if (list != nullptr) svc_free_chain(list);
    list = nullptr;
  }
}

// The node and every node of its tree; a node of kind 10 stands for its
// owning program, and the walk goes on after it.
void clear_in_tree(uint16_t category, prg_node* program) {
  clear_in_node(category, program);
  for (prg_node* node = prg_walk_next(program, nullptr); node != nullptr; node = prg_walk_next(program, node))
    clear_in_node(category, node->prg_kind == 10 && node->parent != nullptr ? node->parent : node);
}

}  // namespace

void pnt_check_planting(uint16_t category, const prg_node* program) {
  if (category < 13 || category > 16) svc_abort(26001);
  if (program == nullptr) svc_abort(26002);
}

uint8_t pnt_category_bit(uint16_t category) {
  switch (category) {
    case 11: return 0x01;
    case 12: return 0x02;
    case 13: return 0x08;
    case 14: return 0x04;
    case 15: return 0x10;
    case 16: return 0x20;
    default: return 0;
  }
}

pnt_handled*& pnt_handled_list(prg_node* program, uint16_t category) {
  // The node keeps the lists of 14, 13, 15 and 16 in this order, after
  // the breakpoint and count point lists of slots 0 and 1.
  static constexpr int kSlot[] = {3, 2, 4, 5};
  if (category < 13 || category > 16) svc_abort(26003);
  return reinterpret_cast<pnt_handled*&>(program->caches[kSlot[category - 13]]);
}

int pnt_plant_program(uint16_t category, prg_node* program, uint16_t flags) {
  pnt_check_planting(category, program);
  stmt_pos position{};
  position.tag = kPositionTag;
  bool any = false;
  int status = rec_next_statement(program, nullptr, nullptr, 0, &position);
  while (status == 0 || status == 4) {
    if (pnt_set(category, program, static_cast<uint16_t>(position.code_section), position.code_offset, nullptr,
                flags) == 0)
      return 0;
    any = true;
    if (status == 4) break;
    const stmt_pos from = position;
    status = rec_next_statement(program, &from, nullptr, 0, &position);
  }
  if (status == 4 || any) program->categories |= pnt_category_bit(category);
  return 1;
}

void pnt_clear_category(uint16_t category, prg_node* program, bool nested) {
  if (pnt_category_bit(category) == 0) svc_abort(26004);
  if (program != nullptr) {
    if (nested)
      clear_in_tree(category, program);
    else
      clear_in_node(category, program);
    return;
  }
  for (load_module* module = ses_modules().first; module != nullptr; module = module->next)
    for (auto* root = static_cast<prg_node*>(module->first_unit); root != nullptr; root = root->next)
      clear_in_tree(category, root);
}

}  // namespace debugengine
