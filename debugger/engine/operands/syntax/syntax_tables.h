// The one table set of the operand parsers: the syntax table of every
// subcommand (its positional operand first), the keyword spellings by
// length and the full name of every operand code for message inserts.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// Operand codes: they index the syntax tables, the keyword table and the
// operand names.
enum operand_code : uint8_t {
  kOpLocation = 1, kOpDataOperand = 2, kOpExpression = 3, kOpProgramName = 5, kOperandIn = 6, kOpProc = 7,
  kOpCycle = 8, kOpEffect = 9, kOpNoEffect = 10, kOpScope = 11, kOpAll = 12, kOpBreak = 13, kOpCond = 16,
  kOpStmt = 17, kOpCountLocation = 18, kOpClear = 19, kOperandLength = 21, kOpDatachk = 23, kOpFtrace = 24,
  kOpDtrace = 25, kOpCount = 26, kOperandPlus = 27, kOperandMinus = 28, kOpNumberOrStar = 29, kOpEnd = 30,
  kOpCondition = 31, kOpEntry = 33, kOpExit = 34, kOpGlobal = 36, kOpLocal = 37, kOpLevel = 38,
  kOpThread = 39, kOpCurrentThread = 40, kOpSuspend = 41, kOpResume = 42, kOpThreadOperand = 43, kOpOut = 44,
};

// One entry: the operand code and three flag bytes.
struct syntax_entry {
  uint8_t code;
  uint8_t flags_1;
  uint8_t flags_2;
  uint8_t flags_3;
};
inline constexpr uint8_t kEntryPositional = 0x01;     // flags 1
inline constexpr uint8_t kEntryArgument = 0x80;       // flags 2: takes (argument)
inline constexpr uint8_t kEntryNext = 0x02;           // flags 2: location NEXT
inline constexpr uint8_t kEntryStar = 0x04;           // flags 2: "*"
inline constexpr uint8_t kEntryHash = 0x10;           // flags 2: location "#"
inline constexpr uint8_t kEntryArgumentOptional = 0x04;  // flags 3
inline constexpr uint8_t kEntryFile = 0x08;           // flags 3: location FILE(
inline constexpr uint8_t kEntryLatest = 0x10;         // flags 3: LEVEL LATEST
inline constexpr uint8_t kEntryNumbers = 0x20;        // flags 3: thread numbers
inline constexpr uint8_t kEntryAmpersand = 0x40;      // flags 3: thread "&"
inline constexpr uint8_t kEntryOut = 0x80;            // flags 3: location OUT

inline constexpr int kLongestSyntaxTable = 11;
struct syntax_table {
  uint8_t count;
  syntax_entry entries[kLongestSyntaxTable];
};

// The subcommand's table; null for code 25 and codes outside 1-28.
const syntax_table* opr_syntax_table(uint16_t subcommand);
// The table's entry for `code`, or null.
const syntax_entry* opr_syntax_entry(const syntax_table* table, uint8_t code);

// The operand code of an upper-cased keyword spelling, or 0 when the
// keyword table has none of that length and text.
inline constexpr uint16_t kLongestKeyword = 13;
uint8_t opr_keyword_code(const char* keyword, uint16_t length);
// The operand's full name ("IN", "PROC", ...; empty for codes without one).
const char* opr_operand_name(uint8_t code);

}  // namespace debugengine
