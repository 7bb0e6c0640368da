// The texts of qualified data names (A OF B IN C) from their expression
// trees, and the leading name that the qualifiers qualify.
#pragma once

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The names of the tree joined by " OF " and " IN ", in work pool 0: 0, or
// 100 on memory shortage. The root must be an expr_node; a root node of
// another priority, an operator other than OF and IN, or another node kind
// is an internal error.
int nam_qualified_text(const expr_node* tree, counted_text** text);
// A copy (pool 0) of the first data name of the tree: 0 or 100. The node
// reached must carry a data_ref.
int nam_leading_name(const expr_node* tree, name_record** name);

}  // namespace debugengine
