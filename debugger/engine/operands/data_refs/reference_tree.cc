/*
 * Turns the syntax tree of a qualified name into linked data_ref_node records by recursion. The
 * nodes live in the caller's deque, so the tree is valid only as long as that deque.
 */
#include "debugger/engine/operands/data_refs/reference_tree.h"

#include "debugger/engine/operands/syntax/expression_nodes.h"

namespace debugengine {

const data_ref_node* cnv_reference_tree(const expr_node* node, data_ref_node* parent, std::deque<data_ref_node>* nodes,
                                        bool refuse_all) {
  if (node == nullptr) return nullptr;
  if (node->node_kind == kNodeDataRef) {
    const auto* ref = static_cast<const data_ref*>(node->payload);
    if (ref == nullptr || ref->name == nullptr || (refuse_all && (ref->ref_flags[0] & kRefWithAll) != 0)) return nullptr;
    return &nodes->emplace_back(data_ref_node{0, nullptr, nullptr, parent, ref->name});
  }
  if (node_is(node, kOpSubscripts)) return cnv_reference_tree(node->left, parent, nodes, refuse_all);
  if (!node_is(node, kOpOf) && !node_is(node, kOpIn)) return nullptr;
  // Added before its children because they take its address as parent; emplace_back on a deque
  // leaves the addresses of existing elements valid.
  data_ref_node* qualified = &nodes->emplace_back(data_ref_node{node->op, nullptr, nullptr, parent, nullptr});
  qualified->left = const_cast<data_ref_node*>(cnv_reference_tree(node->left, qualified, nodes, refuse_all));
  qualified->right = const_cast<data_ref_node*>(cnv_reference_tree(node->right, qualified, nodes, refuse_all));
  // A qualifier on the right must be a plain name, of kind 0, so longer chains nest on the left:
  // (A OF B) OF C.
  if (qualified->left == nullptr || qualified->right == nullptr || qualified->right->kind != 0) return nullptr;
  return qualified;
}

}  // namespace debugengine
