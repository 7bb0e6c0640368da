/*
 * Read-only questions about a parsed tree and its operands, with null accepted throughout. The
 * walks mostly go left, where a subscript node keeps its table.
 */
#include "debugger/engine/operands/operand_checks/tree_sides.h"

#include "debugger/engine/operands/syntax/expression_nodes.h"

namespace debugengine {

const data_ref* opr_operand_ref(const operand_rec* operand) {
  if (operand == nullptr || operand->form != kOperandDataRef || operand->payload == nullptr) return nullptr;
  const auto* ref = static_cast<const data_ref*>(operand->payload);
  // The form alone is not enough: the record's own kind code must agree too.
  return ref->kind_code == kDataRefRecord ? ref : nullptr;
}

const expr_node* opr_name_node(const expr_node* side) {
  while (side != nullptr) {
    if (side->node_kind == kNodeDataRef) return side;
    if (side->node_kind != kNodeOperator) return nullptr;
    if (side->op == kOpOf || side->op == kOpIn) return side;
    // TABA(2) leads left from the subscript node to TABA; OREF2::COUNTER leads right to COUNTER.
    side = side->op == kOpObject ? side->right : side->left;
  }
  return nullptr;
}

bool opr_unresolved_object(const expr_node* node) {
  return node != nullptr && node->node_kind == kNodeOperator && node->op == kOpObject && node->operand == nullptr;
}

bool opr_holds_object_op(const expr_node* side) {
  for (; side != nullptr; side = side->left)
    if (side->node_kind == kNodeOperator && side->op == kOpObject) return true;
  return false;
}

}  // namespace debugengine
