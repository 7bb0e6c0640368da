/*
 * Checks expression trees at three moments. The parser calls opr_check_node() for a node as soon
 * as an operator or parenthesis closes it, and it looks only at which operands are there. When the
 * text has ended, opr_check_expression_use() judges the topmost nodes and
 * opr_check_expression_tree() then applies check_one() to every node, children first. The later
 * checks may meet null children, for a node such as the colon passes opr_check_node() without one.
 */
#include "debugger/engine/operands/syntax/expression_checks.h"

#include <cstring>
#include <vector>

#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

bool is_binary(uint8_t op) {
  switch (op) {
    case kOpList: case kOpDivide: case kOpPlus: case kOpAnd: case kOpOr: case kOpArrow: case kOpAssign:
    case kOpTimes: case kOpMinus: case kOpPower: case kOpOf: case kOpIn: case kOpObject: case kOpAs:
      return true;
    default:
      return is_relation(op);
  }
}
// Parentheses count as prefixes because their content hangs on the right. Subscript lists,
// reference modifications and the colon are neither binary nor prefix, so opr_check_node() passes
// them.
bool is_prefix(uint8_t op) {
  return op == kOpNegate || op == kOpUnaryPlus || op == kOpAddress || op == kOpLength || op == kOpOpen ||
         op == kOpGroup;
}

int refuse(uint16_t number) {
  svc_add_message(number, "");
  return 1;
}
int refuse_name(uint16_t number, const name_record* name) {
  if (name == nullptr) return refuse(3904);
  svc_add_message(number, "%.*s", static_cast<int>(name->length), name_bytes(name));
  return 1;
}
// A message naming the operator, or 3904 for the data operands.
int operator_message(uint16_t number, const expr_node* node, uint16_t code) {
  if (expr_data_form(code)) return refuse(3904);
  // kOpLength is worded FUNCTION LENG here, while expr_operator_name() would say LENGTH OF.
  const char* name = node->op == kOpLength ? "FUNCTION LENG" : expr_operator_name(node->op);
  svc_add_message(number, "%.*s", static_cast<int>(std::strlen(name)), name);
  return 1;
}

// What may not be a subscript, a position or a length.
bool misplaced(const expr_node* node) {
  // An absent operand is fine: A(2:) has a colon without a right side.
  if (node == nullptr) return false;
  if (expr_written_with_all(node)) return true;
  if (node->node_kind != kNodeOperator) return false;
  return is_relation(node->op) || node->op == kOpAssign || node->op == kOpGroup || node->op == kOpObject ||
         node->op == kOpAs;
}

const name_record* applied_name(const expr_node* node) { return expr_name_of(expr_spine_name(node->left)); }

int check_subscripts(const expr_node* node) {
  // Counts the subscript lists on the left spine, this one included; it is not the position of the
  // wrong item.
  uint32_t count = 1;
  for (const expr_node* at = node->left; at != nullptr && at->node_kind == kNodeOperator; at = at->left)
    if (at->op == kOpSubscripts) ++count;
  std::vector<const expr_node*> items;
  const expr_node* list = node->right;
  // Lists lean left: A(1 2 3) is list(list(1, 2), 3), so the items are collected as 3, 2, 1. The
  // order does not matter, since each wrong item gives the same message.
  while (node_is(list, kOpList)) {
    items.push_back(list->right);
    list = list->left;
  }
  items.push_back(list);
  for (const expr_node* item : items)
    if (misplaced(item)) {
      const name_record* name = applied_name(node);
      if (name == nullptr) return refuse(3904);
      svc_add_message(4367, "%.*s%u", static_cast<int>(name->length), name_bytes(name), count);
      return 1;
    }
  return 0;
}

int check_refmod(const expr_node* node) {
  const expr_node* colon = node->right;
  if (!node_is(colon, kOpColon)) return 0;
  if (misplaced(colon->left)) return refuse_name(4361, applied_name(node));
  if (misplaced(colon->right)) return refuse_name(4362, applied_name(node));
  return 0;
}

// "::": no EDIT- word before a subscript list or reference modification,
// and no parenthesised group on the right side's left spine.
int check_object(const expr_node* node) {
  for (const expr_node* at = node->right; at != nullptr; at = at->left) {
    if (node_is(at, kOpSubscripts) || node_is(at, kOpRefmod)) break;
    if (node_is(at, kOpEditLink) || (at->node_kind == kNodeDataRef && at->op == kOpEditWord)) return refuse(3904);
    if (node_is(at, kOpGroup) && !node_is(at->parent, kOpArrow)) return refuse(3904);
    if (at->node_kind != kNodeOperator) break;
  }
  return 0;
}

int check_one(const expr_node* node) {
  if (node->node_kind != kNodeOperator) return 0;
  switch (node->op) {
    case kOpAnd: case kOpOr: {
      // A condition: a relation, or AND under OR as the priorities link it.
      const expr_node* right = node->right;
      // Only the right side needs a look: the parser's logical() lets AND or OR in only when its
      // level already holds a relation. In A = B AND C the right side is a bare name and is
      // refused.
      if (right == nullptr || right->node_kind != kNodeOperator ||
          !(is_relation(right->op) || right->op == kOpAssign || right->op == kOpGroup || right->op == kOpAnd ||
            right->op == kOpOr))
        return refuse(3824);
      return 0;
    }
    case kOpAddress:
      return node_is(node->right, kOpAs) || node_is(node->right, kOpObject) ? refuse(4395) : 0;
    case kOpOf: case kOpIn:
      if (expr_written_with_all(node->left)) return refuse(3904);
      return expr_written_with_all(node->right) ? refuse_name(4378, expr_name_of(node->right)) : 0;
    case kOpSubscripts:
      if (expr_written_with_all(node->left)) return refuse(3904);
      return check_subscripts(node);
    case kOpRefmod:
      if (expr_written_with_all(node->left)) return refuse(3904);
      return check_refmod(node);
    case kOpObject:
      if (expr_written_with_all(node->left) || expr_written_with_all(node->right)) return refuse(3904);
      return check_object(node);
    case kOpAs: {
      if (expr_written_with_all(node->left) || expr_written_with_all(node->right)) return refuse(3904);
      const expr_node* type = node->right;
      if (type == nullptr || (type->node_kind != kNodeValue && type->node_kind != kNodeDataRef)) return refuse(4392);
      // In A AS X::B the AS node is the left child of "::". An AS on the right side, as in A::B AS
      // X, passes here too and is left to opr_check_expression_use().
      return node_is(node->parent, kOpObject) ? 0 : refuse(4392);
    }
    default:
      return 0;
  }
}

}  // namespace

int opr_check_node(const expr_node* node, uint16_t code) {
  if (node->node_kind != kNodeOperator) return 0;
  const uint8_t op = node->op;
  if (is_binary(op)) {
    // The left side is tested first, so an operator with neither operand is reported for the left
    // one.
    if (node->left == nullptr) return operator_message(55, node, code);
    if (node->right != nullptr) return 0;
    if (op == kOpAs) return expr_data_form(code) ? refuse(3904) : refuse(4391);
    if (op == kOpObject) return refuse(3904);
    return operator_message(54, node, code);
  }
  if (is_prefix(op)) {
    if (node->right == nullptr) return operator_message(56, node, code);
    if (node->left != nullptr) return expr_syntax_error(code);
  }
  return 0;
}

int opr_check_expression_use(const expr_node* root, uint16_t code) {
  const expr_node* top = root->right;
  // FUNCTION ADDR(X) is stored as a group holding the function node, which is why such a group may
  // stand alone in a data form.
  if (expr_data_form(code) && node_is(top, kOpGroup) && !node_is(top->right, kOpAddress) &&
      !node_is(top->right, kOpLength))
    return expr_syntax_error(code);
  if (node_is(top, kOpAs) || (node_is(top, kOpObject) && node_is(top->right, kOpAs))) return refuse(4392);
  return 0;
}

int opr_check_expression_tree(const expr_node* tree, uint16_t code) {
  (void)code;
  // An explicit stack: a long condition makes a deep tree.
  struct visit {
    const expr_node* node;
    bool children_done;
  };
  std::vector<visit> stack;
  if (tree != nullptr) stack.push_back({tree, false});
  while (!stack.empty()) {
    visit& top = stack.back();
    if (!top.children_done) {
      // The flag is set and the node copied out before the pushes, because push_back may move the
      // stack and leave `top` dangling.
      top.children_done = true;
      const expr_node* node = top.node;
      // Right is pushed first so that left is popped and checked first; this decides which finding
      // is reported.
      if (node->right != nullptr) stack.push_back({node->right, false});
      if (node->left != nullptr) stack.push_back({node->left, false});
      continue;
    }
    const expr_node* node = top.node;
    stack.pop_back();
    if (const int status = check_one(node); status != 0) return status;
  }
  return 0;
}

}  // namespace debugengine
