/*
 * Holds the constant tables that describe the operands of each subcommand, and the lookups over
 * them. A subcommand code selects a syntax table, a typed keyword becomes an operand code through
 * the spelling lists, and that code is then sought in the syntax table to learn whether the
 * subcommand takes the operand and in what form. The names for messages come from a separate
 * switch over the same codes. Everything is built at compile time and nothing is written later, so
 * the lookups need no set-up and no order.
 */
#include "debugger/engine/operands/syntax/syntax_tables.h"

#include <cstring>

namespace debugengine {
namespace {

// P belongs in the first flag byte and A in the second. The byte matters as much as the bit: 0x04
// means "*" in flags 2 but an optional argument in flags 3.
constexpr uint8_t P = kEntryPositional;
constexpr uint8_t A = kEntryArgument;

constexpr syntax_entry positional(uint8_t code, uint8_t flags_2 = 0, uint8_t flags_3 = 0) {
  return {code, P, flags_2, flags_3};
}
// The OR is computed as int, so the cast is needed to put it in a braced uint8_t. THREAD with
// kEntryStar, kEntryNumbers and kEntryAmpersand becomes {39, 0, 0x84, 0x60}.
constexpr syntax_entry with_argument(uint8_t code, uint8_t flags_2 = 0, uint8_t flags_3 = 0) {
  return {code, 0, static_cast<uint8_t>(A | flags_2), flags_3};
}
// Sets the argument bit as well as the optional bit, so a test for kEntryArgument alone also holds
// for these entries.
constexpr syntax_entry optional_argument(uint8_t code) { return {code, 0, A, kEntryArgumentOptional}; }
constexpr syntax_entry plain(uint8_t code) { return {code, 0, 0, 0}; }

constexpr syntax_entry kIn = with_argument(kOperandIn);
constexpr syntax_entry kProc = with_argument(kOpProc);
constexpr syntax_entry kStmt = with_argument(kOpStmt);
constexpr syntax_entry kLevel = with_argument(kOpLevel);
// DTR and DCHK use this form, which also admits LATEST; LIST, SET and IF use the plain kLevel.
constexpr syntax_entry kLevelLatest = with_argument(kOpLevel, 0, kEntryLatest);
constexpr syntax_entry kThreadNumbers = with_argument(kOpThread, 0, kEntryNumbers | kEntryAmpersand);
// A data check watches one thread or, with "*", every thread.
constexpr syntax_entry kThreadNumbersOrAll = with_argument(kOpThread, kEntryStar, kEntryNumbers | kEntryAmpersand);
// Admits "*" and "&" but lacks kEntryNumbers, unlike the two entries above; RUNT and BKTR use it.
constexpr syntax_entry kThreadAnyOrCurrent = with_argument(kOpThread, kEntryStar, kEntryAmpersand);

// A table with a count of 0 is still a table: CONT or QUIT gets a non-null pointer in which no
// operand is ever found.
constexpr syntax_table kNone{0, {}};

// Indexed by subcommand code; code 25 has none.
constexpr syntax_table kTables[29] = {
    kNone,
    /* 1 BRK */ {6, {positional(kOpLocation), kIn, kProc, with_argument(kOpCycle), with_argument(kOpCond), kStmt}},
    /* 2 DEL */ {6, {positional(kOpLocation, kEntryStar), kIn, kProc, kStmt, plain(kOpEffect), plain(kOpNoEffect)}},
    /* 3 CNT */ {4, {positional(kOpCountLocation), kIn, kProc, kStmt}},
    /* 4 DCNT */ {5, {positional(kOpCountLocation, kEntryStar), kIn, kProc, kStmt, plain(kOpClear)}},
    /* 5 CONT */ kNone,
    /* 6 RUNT */
    {7,
     {positional(kOpLocation, kEntryNext | kEntryHash, kEntryOut | kEntryFile), kStmt, kProc, kIn, plain(kOpGlobal),
      plain(kOpLocal), kThreadAnyOrCurrent}},
    /* 7 LINK */ {2, {positional(kOpDataOperand), with_argument(kOperandLength)}},
    /* 8 SKIP */ {1, {positional(kOpLocation)}},
    /* 9 RRUN */
    {5,
     {optional_argument(kOpBreak), optional_argument(kOpDatachk), optional_argument(kOpFtrace),
      optional_argument(kOpDtrace), optional_argument(kOpCount)}},
    /* 10 FTR */ kNone,
    /* 11 DFTR */ kNone,
    /* 12 DTR */ {4, {positional(kOpDataOperand), kIn, kLevelLatest, kThreadNumbersOrAll}},
    /* 13 DDTR */ {1, {positional(kOpNumberOrStar)}},
    /* 14 BKTR */ {4, {plain(kOperandPlus), plain(kOperandMinus), plain(kOpEnd), kThreadAnyOrCurrent}},
    /* 15 LIST */ {3, {positional(kOpDataOperand), kIn, kLevel}},
    /* 16 SET */ {3, {positional(kOpExpression), kIn, kLevel}},
    /* 17 IF */ {3, {positional(kOpCondition), kIn, kLevel}},
    /* 18 SCOP */ {1, {positional(kOpProgramName)}},
    /* 19 WHER */ kNone,
    /* 20 STAT */
    {10,
     {plain(kOpBreak), plain(kOpCount), plain(kOpFtrace), plain(kOpDtrace), plain(kOpDatachk), plain(kOpScope),
      kProc, plain(kOpCurrentThread), plain(kOpAll), kThreadNumbers}},
    /* 21 QUIT */ kNone,
    /* 22 DCHK */ {4, {positional(kOpCondition), kIn, kLevelLatest, kThreadNumbersOrAll}},
    /* 23 DDCK */ {1, {positional(kOpNumberOrStar)}},
    /* 24 CALS */ kNone,
    /* 25 */ kNone,
    /* 26 THL */ {1, {positional(kOpThreadOperand, kEntryStar, kEntryAmpersand | kEntryNumbers)}},
    /* 27 CTH */ {1, {positional(kOpThreadOperand, 0, kEntryNumbers)}},
    /* 28 ALTT */
    {5,
     {positional(kOpThreadOperand, 0, kEntryAmpersand | kEntryNumbers), plain(kOpSuspend), plain(kOpResume),
      plain(kOpEffect), plain(kOpNoEffect)}},
};

// The longest spelling has 13 characters, so the 16 bytes also hold the terminating NUL, though
// lookups compare by length and don't rely on it.
struct spelling {
  char text[16];
  uint8_t code;
};
// The count is written by hand and must match the entries: one too low hides the last spelling.
// Several spellings may share a code, as DATA, DCHK and DATACHK do, and each must stand in the
// list of its own length.
struct spellings {
  uint8_t count;
  spelling entries[16];
};

// Indexed by spelling length; lengths 9 to 12 have none.
constexpr spellings kKeywords[kLongestKeyword + 1] = {
    {0, {}},
    {11,
     {{"P", kOpProc}, {"E", kOpEffect}, {"B", kOpBreak}, {"C", kOpClear}, {"+", kOperandPlus}, {"-", kOperandMinus},
      {"G", kOpGlobal}, {"L", kOpLevel}, {"S", kOpSuspend}, {"R", kOpResume}, {"O", kOpOut}}},
    {6, {{"IN", kOperandIn}, {"CY", kOpCycle}, {"SC", kOpScope}, {"CO", kOpCond}, {"TH", kOpThread}, {"EX", kOpExit}}},
    {10,
     {{"NOE", kOpNoEffect}, {"ALL", kOpAll}, {"STM", kOpStmt}, {"LEN", kOperandLength}, {"FTR", kOpFtrace},
      {"DTR", kOpDtrace}, {"END", kOpEnd}, {"ENT", kOpEntry}, {"CTH", kOpCurrentThread}, {"OUT", kOpOut}}},
    {5, {{"PROC", kOpProc}, {"COND", kOpCond}, {"STMT", kOpStmt}, {"DATA", kOpDatachk}, {"DCHK", kOpDatachk}}},
    {7,
     {{"CYCLE", kOpCycle}, {"SCOPE", kOpScope}, {"BREAK", kOpBreak}, {"CLEAR", kOpClear}, {"COUNT", kOpCount},
      {"LEVEL", kOpLevel}, {"LOCAL", kOpLocal}}},
    {7,
     {{"EFFECT", kOpEffect}, {"LENGTH", kOperandLength}, {"FTRACE", kOpFtrace}, {"DTRACE", kOpDtrace},
      {"GLOBAL", kOpGlobal}, {"THREAD", kOpThread}, {"RESUME", kOpResume}}},
    {2, {{"DATACHK", kOpDatachk}, {"SUSPEND", kOpSuspend}}},
    {1, {{"NOEFFECT", kOpNoEffect}}},
    {0, {}},
    {0, {}},
    {0, {}},
    {0, {}},
    {1, {{"CURRENTTHREAD", kOpCurrentThread}}},
};

}  // namespace

const syntax_table* opr_syntax_table(uint16_t subcommand) {
  // Code 25 keeps an empty slot in kTables so that 26 to 28 index correctly, but it is answered
  // with null like a code out of range.
  if (subcommand < 1 || subcommand > 28 || subcommand == 25) return nullptr;
  return &kTables[subcommand];
}

// The table must not be null, so the answer of opr_syntax_table has to be tested first. The
// positional entry is found by its code like any keyword.
const syntax_entry* opr_syntax_entry(const syntax_table* table, uint8_t code) {
  for (int at = 0; at < table->count; ++at)
    if (table->entries[at].code == code) return &table->entries[at];
  return nullptr;
}

// Only listed spellings match, exactly and in upper case: TH gives 39, THR gives 0. The length is
// tested first because it indexes kKeywords, and 0 can mean "none" because no operand code is 0.
uint8_t opr_keyword_code(const char* keyword, uint16_t length) {
  if (length == 0 || length > kLongestKeyword) return 0;
  const spellings& table = kKeywords[length];
  for (int at = 0; at < table.count; ++at)
    if (std::memcmp(table.entries[at].text, keyword, length) == 0) return table.entries[at].code;
  return 0;
}

const char* opr_operand_name(uint8_t code) {
  // The cases are plain numbers that must be kept in step with operand_code. THREAD serves both
  // the keyword (39) and the positional thread operand (43). Codes without a name give an empty
  // string, not null, which opr_refuse_pair relies on for its strlen.
  switch (code) {
    case 6: return "IN";
    case 7: return "PROC";
    case 8: return "CYCLE";
    case 9: return "EFFECT";
    case 10: return "NOEFFECT";
    case 11: return "SCOPE";
    case 12: return "ALL";
    case 13: return "BREAK";
    case 14: return "FILE";
    case 16: return "COND";
    case 17: return "STMT";
    case 19: return "CLEAR";
    case 20: return "NEXT";
    case 21: return "LENGTH";
    case 23: return "DATACHK";
    case 24: return "FTRACE";
    case 25: return "DTRACE";
    case 26: return "COUNT";
    case 27: return "+";
    case 28: return "-";
    case 30: return "END";
    case 31: return "IF";
    case 33: return "ENTRY";
    case 34: return "EXIT";
    case 35: return "#";
    case 36: return "GLOBAL";
    case 37: return "LOCAL";
    case 38: return "LEVEL";
    case 39: case 43: return "THREAD";
    case 40: return "CURRENTTHREAD";
    case 41: return "SUSPEND";
    case 42: return "RESUME";
    case 44: return "OUT";
    default: return "";
  }
}

}  // namespace debugengine
