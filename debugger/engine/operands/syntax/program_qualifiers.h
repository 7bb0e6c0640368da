// Program qualifiers (IN, PROC, the SCOP operand) and thread operands
// (THREAD, the positional operand of THL, CTH and ALTT). Names are checked
// for their form only; the analysis finds the programs and threads.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/syntax_tables.h"

namespace debugengine {

// Error codes of opr_parse_prog_qual.
enum qualifier_error : uint8_t {
  kQualSyntax = 1,           // syntax
  kQualBadDoubleByte = 2,    // an invalid double-byte character
  kQualBlankInName = 3,      // a blank, tab or comma inside the name, or "#" alone
  kQualMisplacedMark = 6,    // "*", "&" or "#" in a wrong place
  kQualEmptyLiteral = 7,
  kQualAfterLiteral = 8,     // text after the closing quote
  kQualOpenLiteral = 9,      // a literal without its closing quote (at its opening quote)
};

// One qualifier of `length` bytes into a new prog_qual (pool 0): 0; 1 with
// the error code and the offset it was found at (no message); 100.
int opr_parse_prog_qual(const uint8_t* text, uint32_t length, prog_qual** qualifier, uint8_t* error,
                        uint32_t* position);

// Scope-operand mode of opr_parse_in_clause.
enum : uint16_t { kInKeyword = 0, kScopeOperand = 1 };
// The token's argument as one program qualifier of the IN keyword (mode 0,
// the IN mark set) or of the SCOP operand (mode 1); errors become messages.
// 0, 1 or 100.
int opr_parse_in_clause(const opr_token* token, uint16_t mode, prog_qual** qualifier);
// The token's argument as a list of qualifiers separated by blanks, tabs
// and commas outside quotes. 0, 1 or 100.
int opr_parse_proc_list(const opr_token* token, prog_qual** first);

// A thread operand as the syntax entry allows it: "&", "*" or a thread
// number. 0, 1 or 100.
int opr_parse_thread(const uint8_t* text, uint32_t length, const syntax_entry* entry, thread_list** list);

}  // namespace debugengine
