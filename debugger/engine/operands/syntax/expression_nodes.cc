/*
 * Gives the parser and its checks their shared wording and their view of a node. The lookups work
 * together: expr_spine_name() descends to the leftmost node and expr_name_of() turns that into a
 * name, or null when it is no data reference.
 */
#include "debugger/engine/operands/syntax/expression_nodes.h"

#include "debugger/engine/services/messages.h"

namespace debugengine {

uint16_t expr_syntax_message(uint16_t code) {
  switch (code) {
    case kExprLink: case kExprDtr: case kExprList: return 3904;
    case kExprSet: return 3840;
    case kExprIf: return 3824;
    case kExprDchk: return 3744;
    default: return 225;
  }
}

int expr_syntax_error(uint16_t code) {
  svc_add_message(expr_syntax_message(code), "");
  return 1;
}

const char* expr_operator_name(uint8_t op) {
  switch (op) {
    case kOpDivide: return "/";
    case kOpPlus: case kOpUnaryPlus: return "+";
    case kOpLess: return "<";
    case kOpLessEqual: return "<=";
    case kOpGreater: return ">";
    case kOpGreaterEqual: return ">=";
    case kOpEqual: case kOpAssign: return "=";
    case kOpNotEqual: return "NOT =";
    case kOpAnd: return "AND";
    case kOpOr: return "OR";
    case kOpArrow: return "->";
    case kOpTimes: return "*";
    case kOpMinus: case kOpNegate: return "-";
    case kOpAddress: return "FUNCTION ADDR";
    case kOpLength: return "LENGTH OF";
    case kOpColon: return ":";
    case kOpOpen: return "(";
    case kOpClose: return ")";
    case kOpPower: return "**";
    case kOpOf: return "OF";
    case kOpIn: return "IN";
    // "::" and AS end here, so a message built on their name carries an empty text.
    default: return "";
  }
}

const expr_node* expr_spine_name(const expr_node* node) {
  while (node != nullptr && node->node_kind == kNodeOperator && node->left != nullptr) node = node->left;
  return node;
}

const name_record* expr_name_of(const expr_node* node) {
  // The null answer also covers prefix operators: in LENGTH OF A the spine ends at the operator,
  // which has no left child, and not at A.
  if (node == nullptr || node->node_kind != kNodeDataRef || node->payload == nullptr) return nullptr;
  return static_cast<const data_ref*>(node->payload)->name;
}

bool expr_written_with_all(const expr_node* node) {
  // Literals and figurative constants always give false; ALL before a literal is kept in its value
  // record instead.
  return node != nullptr && node->node_kind == kNodeDataRef && node->payload != nullptr &&
         (static_cast<const data_ref*>(node->payload)->ref_flags[0] & kRefWithAll) != 0;
}

}  // namespace debugengine
