// The checks of an expression tree: one operator node completed (its
// operands there), the whole tree against its subcommand, and the tree's
// shape (what may stand under AND / OR, in subscripts and reference
// modifications, after OF / IN, "::" and AS). Each answers 0, or 1 with
// the message queued.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

int opr_check_node(const expr_node* node, uint16_t code);
// The root's expression as a whole.
int opr_check_expression_use(const expr_node* root, uint16_t code);
// Left subtree, right subtree, then the node; the first finding ends it.
int opr_check_expression_tree(const expr_node* tree, uint16_t code);

}  // namespace debugengine
