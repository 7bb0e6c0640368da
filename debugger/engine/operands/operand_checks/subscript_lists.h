// Subscripts of several dimensions, which the parser writes as one
// subscript node over a list, turned into one subscript node per
// dimension, so that each is checked and evaluated against its own table
// level: T(a, b, c) becomes ((T(a))(b))(c).
#pragma once

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Nests the node when it is a subscript node over a list (new nodes in
// work pool 0; the list nodes are freed): 0, or 100 without memory.
int opr_nest_subscript_list(expr_node* node);

}  // namespace debugengine
