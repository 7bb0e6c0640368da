// The expression parser: data operands, assignments and conditions of the
// expression language read token by token into a tree of expr_node under a
// root node (operator 255; the expression is its right child). Names and
// literals stay unresolved: data names become data_ref payloads, literals
// and figurative constants value records.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Expression forms.
enum : int { kNoExpression = 0, kAssignment = 4, kCondition = 5 };

// Parses the text of the session's scanner, set up by the caller, for
// subcommand `code` into `*tree`: the form (0 one operand, 4 an
// assignment, 5 a condition), 1 (messages queued; nothing is left in
// `*tree`) or 100.
int opr_parse_expression(uint16_t code, expr_node** tree);

// The same over `text`, with a scanner of its own for the parse: three
// token buffers in the work pool, freed with the values they hold.
int opr_parse_expression_text(const counted_text* text, uint16_t code, expr_node** tree);

// The data operand of LINK, DTR and LIST: exactly one operand (an
// assignment or a condition is message 3904). 0, 1 or 100.
int opr_parse_data_operand(const counted_text* text, uint16_t code, uint16_t form, expr_node** tree);

}  // namespace debugengine
