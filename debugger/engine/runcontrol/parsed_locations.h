// The statement a location operand names. The analysis resolves a
// location's start positions to statements; until it does so for every
// form, a statement given by its line in the unit (statement-number mode 2)
// is looked up here in the command's IN program (by default the scope).
#pragma once

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/parsed_records.h"

namespace debugengine {

// The last start position of the location, resolved: 0 with the statement
// (its program set), 1 no statement there, 100 no memory. A location
// without start position is internal error 26501.
int rcl_start_statement(const parsed_cmd* command, const loc_node* location, stmt_pos* statement);

}  // namespace debugengine
