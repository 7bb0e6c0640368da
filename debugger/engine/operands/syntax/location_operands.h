// Location operands: where a command acts, as a chain of location nodes on
// the parsed_cmd. Statement positions become statement-position records
// (stmt_pos: tag 0x600; `request` holds the parse's form flags, `file_no`
// the number before "-", `in_line` the verb number, `column` the offset
// after "+", the number itself where the statement search compares it:
// `file_line` (mode 0, statement numbers), `line` (mode 1, line numbers) or
// `stmt_id` (modes 8, 9, 10, relative numbers); a procedure name in `section_name`, moved to
// `paragraph_name` when a qualifying name follows). Only the syntax is
// checked; the analysis resolves names and numbers.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/syntax_tables.h"

namespace debugengine {

// Form flags of a parsed statement position (in stmt_pos::request).
enum : uint16_t {
  kPosContinued = 0x01,  // "/" form: the next record continues it
  kPosFileNumber = 0x02, // "-" form
  kPosVerb = 0x08,
  kPosProcedure = 0x10,
  kPosQualified = 0x20,
};

// Location kinds (low four bits of loc_node::kind).
enum : uint8_t {
  kLocStatements = 1, kLocEntry = 2, kLocExit = 3, kLocKinds = 4, kLocNext = 5, kLocFile = 6, kLocHash = 8,
  kLocAll = 9, kLocOut = 10,
};
inline constexpr uint8_t kLocRange = 0x10;

// The location text into cmd->locations (a node made by GLOBAL or LOCAL is
// the first one), as the syntax entry allows; `mode` is the numbering mode
// (0, 1, 8, 9, 10). 0, 1 (messages queued) or 100.
int opr_parse_location(const counted_text* text, const syntax_entry* entry, uint16_t mode, parsed_cmd* cmd);

}  // namespace debugengine
