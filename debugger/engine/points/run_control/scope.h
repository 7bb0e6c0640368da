// The implicit program qualification (the scope): the program a subcommand
// means when it names data or statements without IN. DBQ_SCOP sets it from
// its operand; every stop the core reports sets it to the stop's program.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The scope becomes `program`; null clears it. 1, or 0 when the record
// cannot be allocated.
int ses_set_scope(prg_node* program);
// The command's scope operand becomes the scope; a program that is not
// loaded is kept by its names. 1, or 0 on memory shortage.
int cmd_set_scope(const parsed_cmd* command);

}  // namespace debugengine
