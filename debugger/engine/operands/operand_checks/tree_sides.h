// What the operand checks ask of a side of an operator: its data
// reference, the node that names it in a message, and whether it reaches
// into an object.
#pragma once

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The operand's data reference, or null for a value or no operand.
const data_ref* opr_operand_ref(const operand_rec* operand);
// The data name node a message about the side names: following left
// children (the right one of "::") to a data name or an OF / IN node;
// null when none is reached.
const expr_node* opr_name_node(const expr_node* side);
// A "::" node still without operand (its object is known only when the
// point is hit).
bool opr_unresolved_object(const expr_node* node);
// The side's node, or a node reached from it by left children, is "::".
bool opr_holds_object_op(const expr_node* side);

}  // namespace debugengine
