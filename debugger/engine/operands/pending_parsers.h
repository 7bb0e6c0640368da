// The sub-parsers the operand parser calls that are not built yet: the
// data operand and the expression parser. Until they land, each takes its
// text as given and builds nothing from it: the operand text stays in the
// parsed_cmd, and an expression (of a positional operand or of COND)
// counts as the form its subcommand needs.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/parsed_records.h"
#include "debugger/engine/operands/syntax_tables.h"

namespace debugengine {

// 0, 1 (messages queued) or 100.
int opr_parse_data_operand(const counted_text* text, parsed_cmd* cmd);
// Expression forms.
enum : int { kNoExpression = 0, kAssignment = 4, kCondition = 5 };
// The form parsed (0, 4, 5), or 1 / 100.
int opr_parse_expression(const counted_text* text, uint16_t code, parsed_cmd* cmd);

}  // namespace debugengine
