#include "debugger/engine/operands/operand_checks/subscript_lists.h"

#include <vector>

#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// The list's items from the left; the list nodes themselves into `lists`.
void items_of(expr_node* node, std::vector<expr_node*>* items, std::vector<expr_node*>* lists) {
  if (node_is(node, kOpList)) {
    lists->push_back(node);
    items_of(node->left, items, lists);
    items_of(node->right, items, lists);
  } else if (node != nullptr) {
    items->push_back(node);
  }
}

}  // namespace

int opr_nest_subscript_list(expr_node* node) {
  if (!node_is(node, kOpSubscripts) || !node_is(node->right, kOpList)) return 0;
  std::vector<expr_node*> items, lists;
  items_of(node->right, &items, &lists);
  if (items.empty()) return 0;
  // The innermost subscript node takes the table and the first item, each
  // outer one the node below and the next item; `node` stays the outermost.
  expr_node* below = node->left;
  for (size_t n = 0; n + 1 < items.size(); ++n) {
    auto* made = static_cast<expr_node*>(svc_alloc(sizeof(expr_node), kWorkPool, 1, 0));
    if (made == nullptr) return 100;
    made->kind_code = kExprNodeRecord;
    made->flags = node->flags;
    made->node_kind = kNodeOperator;
    made->priority = node->priority;
    made->op = kOpSubscripts;
    made->left = below;
    made->right = items[n];
    below->parent = made;
    items[n]->parent = made;
    below = made;
  }
  node->left = below;
  below->parent = node;
  node->right = items.back();
  items.back()->parent = node;
  for (expr_node* list : lists) {
    list->left = list->right = nullptr;
    svc_free(list);
  }
  return 0;
}

}  // namespace debugengine
