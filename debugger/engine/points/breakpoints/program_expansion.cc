// A program with the programs nested in it, as the point commands apply an
// operand to each: depth first, every node whose kind can hold points.
#include <cstdint>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {


// Nodes of the kinds 4, 6, 8, 10 and 12 are no places of points and get no
// record; their children are still visited.
bool listed(const prg_node& node) {
  switch (node.prg_kind) {
    case 4: case 6: case 8: case 10: case 12: return false;
    default: return true;
  }
}

void free_list(prog_qual* list) {
  while (list != nullptr) {
    prog_qual* next = list->next;
    svc_free(list);
    list = next;
  }
}

// Appends a record for `program` behind `tail`; false on a memory shortage.
bool append(prg_node* program, prog_qual**& tail) {
  auto* record = static_cast<prog_qual*>(svc_alloc(sizeof(prog_qual), kWorkPool, 1, 0));
  if (record == nullptr) return false;
  record->kind_code = kProgQualRecord;
  record->program = program;
  record->name_index = 1;
  *tail = record;
  tail = &record->next;
  return true;
}

// The subtree of `node` and the subtrees of its later siblings, each node
// before its children; false on a memory shortage.
bool append_subtrees(prg_node* node, prog_qual**& tail) {
  for (; node != nullptr; node = node->next) {
    if (listed(*node) && !append(node, tail)) return false;
    if (!append_subtrees(node->first_child, tail)) return false;
  }
  return true;
}

}  // namespace

prog_qual* pnt_expand_program(prg_node* program) {
  if (program == nullptr) svc_abort(kNullProgram);
  prog_qual* list = nullptr;
  prog_qual** tail = &list;
  if (append(program, tail) && append_subtrees(program->first_child, tail)) return list;
  free_list(list);
  return nullptr;
}

}  // namespace debugengine
