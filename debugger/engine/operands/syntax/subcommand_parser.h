// The operand parser: a subcommand parameter block checked against the
// subcommands available now and the subcommand's syntax table, and split
// into a parsed_cmd in work pool 0 (its keyword tokens, its positional
// operand text and what the sub-parsers make of them). Messages go on the
// session's queue; nothing is resolved against the debug information.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/syntax_tables.h"

namespace debugengine {

// Parses `block` (a subcmd_block) with the syntax of subcommand `code`.
// `mode` is the statement-number input mode the entry passes (0, 1, 2).
// 0 with *parsed set; 1 refused (messages queued); 100 memory shortage.
int opr_parse_subcommand(uint16_t code, const void* block, uint16_t mode, void** parsed);

// The positional operand `text` of `cmd` by the code of the table's first
// entry; `mode` is the numbering mode (0, 1 or 10). 0, 1 or 100.
int opr_parse_positional(const counted_text* text, const syntax_table* table, uint16_t mode, parsed_cmd* cmd,
                         uint16_t form);

}  // namespace debugengine
