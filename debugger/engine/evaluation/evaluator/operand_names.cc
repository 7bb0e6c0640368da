// The data name an operand of an operation stands for, for its messages.
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/debug_info/names/qualified_names.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"

namespace debugengine {

uint16_t cnv_operand_name(const expr_node* node, counted_text** name) {
  *name = nullptr;
  while (node != nullptr && node->node_kind != kNodeDataRef &&
         !(node->node_kind == kNodeOperator && (node->op == kOpOf || node->op == kOpIn))) {
    if (node->node_kind != kNodeOperator) return 0;  // a literal: no name
    node = node->op == kOpArrow || node->op == kOpObject ? node->right : node->left;
  }
  if (node == nullptr) return 0;
  return nam_qualified_text(node, name) == 0 ? 0 : 100;
}

}  // namespace debugengine
