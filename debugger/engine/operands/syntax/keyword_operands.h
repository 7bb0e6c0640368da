// The keyword operands of one subcommand: each token checked against the
// keyword table and the subcommand's syntax table, in the order given, and
// recorded in the parsed_cmd (flag bits, counts, the level record, program
// qualifiers, the THREAD list, GLOBAL and LOCAL, the COND tree); then the
// combination rules of RUNT and STAT.
#pragma once

#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/syntax_tables.h"

namespace debugengine {

// 0, 1 (messages queued) or 100. The tokens may be none.
int opr_parse_keywords(opr_token* tokens, const syntax_table* table, parsed_cmd* cmd);

}  // namespace debugengine
