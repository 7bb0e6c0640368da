// The checks of a parsed location against the subcommand: SKIP (and RUNT
// to a statement) take one statement, and the location kinds that do not
// go with a program or thread keyword.
#pragma once

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// SKIP, and RUNT whose first location is a statement position: a single
// statement, not a range and no list (messages 18 and 16 with the operand
// text). 0, or 1 with the message queued.
int opr_check_single_statement(parsed_cmd* cmd);
// Message 10 (the location and the keyword) for a location kind a keyword
// given with it excludes. 0 or 1.
int opr_check_location_conflicts(parsed_cmd* cmd);

}  // namespace debugengine
