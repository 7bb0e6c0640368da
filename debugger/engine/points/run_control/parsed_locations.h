// The statement a location operand names: the last start position of the
// location, which the analysis resolved.
#pragma once

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// 0 with the statement (its program set). A location without start
// position is internal error 26501, one the analysis left unresolved 26502.
int rcl_start_statement(const parsed_cmd* command, const loc_node* location, stmt_pos* statement);

}  // namespace debugengine
