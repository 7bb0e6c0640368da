// The name parts of a data operand for the front end: the text of the
// operand split at its object levels ("::") into object, parenthesised
// and AS parts, and its final data name into pointer, name, subscript and
// reference-modification parts, every part followed by NUL.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// `tree` is the parser's tree of `text`. `*record` (work pool) gets a
// 16-bit length (the text's length + 6 + 5 per level) and the parts,
// `*levels` the number of object levels. 1 done, 0 memory shortage.
int opr_parse_as_clause(const expr_node* tree, const counted_text* text, counted_text** record, uint32_t* levels);

}  // namespace debugengine
