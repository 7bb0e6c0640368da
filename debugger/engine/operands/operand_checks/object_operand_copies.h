// The operands of "::" nodes swapped for a check: during resolution a
// "::" node carries the object reference, during a check the item reached
// through the object.
#pragma once

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Every "::" node of the tree whose right child has an operand gets a
// copy of that operand: 0 or 100.
int opr_copy_object_operands(expr_node* tree);
// Walks `source` and the checked `copy` in parallel: every "::" node of the
// copy whose counterpart's right child has an operand gets a copy of the
// counterpart's own operand, or none: 0 or 100.
int opr_restore_object_operands(const expr_node* source, expr_node* copy);

}  // namespace debugengine
