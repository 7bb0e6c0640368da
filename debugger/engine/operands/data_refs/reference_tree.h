// The qualified data name of an expression tree (a data name with its OF
// and IN qualifiers) as the reference the name resolution of the data
// records takes.
#pragma once

#include <deque>

#include "debugger/engine/program_model/data/name_resolution.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The reference of `node` (nodes kept in `nodes`); subscripts are passed
// over. Null for anything else: literals, expressions, pointers, object
// forms, and with `refuse_all` a name written with ALL.
const data_ref_node* cnv_reference_tree(const expr_node* node, data_ref_node* parent, std::deque<data_ref_node>* nodes,
                                        bool refuse_all);

}  // namespace debugengine
