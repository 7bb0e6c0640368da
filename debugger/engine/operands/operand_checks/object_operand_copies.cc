/*
 * Swaps the operands of object nodes in place, walking the trees with a stack of pending nodes
 * instead of recursion. One pass gives the node a copy of its right child's operand, the other
 * gives it back a copy of what the source node carries.
 */
#include "debugger/engine/operands/operand_checks/object_operand_copies.h"

#include <utility>
#include <vector>

#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {


bool object_node(const expr_node* n) { return n->node_kind == kNodeOperator && n->op == kOpObject; }

// `target`'s operand replaced by a copy of `source` (none for null).
int replace_operand(expr_node* target, const operand_rec* source) {
  operand_rec* made = nullptr;
  // The copy is made before the old operand is freed, so a memory shortage leaves the target as it
  // was.
  if (source != nullptr && opr_copy_operand(source, kWorkPool, &made) != 0) return 100;
  if (target->operand != nullptr) opr_free_operand(target->operand);
  target->operand = made;
  return 0;
}

}  // namespace

int opr_copy_object_operands(expr_node* tree) {
  std::vector<expr_node*> pending;
  for (expr_node* t = tree; t != nullptr; t = t->next) pending.push_back(t);
  while (!pending.empty()) {
    expr_node* n = pending.back();
    pending.pop_back();
    // A node is handled before its children, so with one object node to the right of another the
    // outer takes the inner's operand before the inner is swapped.
    if (object_node(n) && n->right != nullptr && n->right->operand != nullptr)
      if (replace_operand(n, n->right->operand) != 0) return 100;
    if (n->left != nullptr) pending.push_back(n->left);
    if (n->right != nullptr) pending.push_back(n->right);
  }
  return 0;
}

int opr_restore_object_operands(const expr_node* source, expr_node* copy) {
  std::vector<std::pair<const expr_node*, expr_node*>> pending;
  for (; source != nullptr && copy != nullptr; source = source->next, copy = copy->next) pending.emplace_back(source, copy);
  while (!pending.empty()) {
    auto [s, c] = pending.back();
    pending.pop_back();
    // The test looks at the source's right child, since the operands in the copy may have been
    // swapped.
    if (object_node(c) && s->right != nullptr && s->right->operand != nullptr)
      if (replace_operand(c, s->operand) != 0) return 100;
    if (s->left != nullptr && c->left != nullptr) pending.emplace_back(s->left, c->left);
    if (s->right != nullptr && c->right != nullptr) pending.emplace_back(s->right, c->right);
  }
  return 0;
}

}  // namespace debugengine
