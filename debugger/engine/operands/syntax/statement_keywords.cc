/*
 * Finds a statement name's code by a linear walk over a fixed table. Matching is exact in length
 * and case, except that a tab may stand for a blank.
 */
#include "debugger/engine/operands/syntax/statement_keywords.h"

#include <cstring>

namespace debugengine {
namespace {

struct statement_keyword {
  const char* name;
  uint16_t code;
};

// Names run from 2 bytes (IF) to 14 (EXIT PARAGRAPH). A longer entry is not found unless the
// length limits in opr_statement_kind grow with it.
constexpr statement_keyword kKeywords[] = {
    {"IF", 332}, {"ADD", 302}, {"SET", 362}, {"CALL", 305}, {"EXIT", 322}, {"MOVE", 339}, {"OPEN", 344},
    {"READ", 346}, {"SORT", 363}, {"WHEN", 408}, {"STOP", 365}, {"ALTER", 304}, {"CLOSE", 307}, {"START", 364},
    {"GO TO", 331}, {"MERGE", 337}, {"WRITE", 383}, {"OTHER", 1009}, {"RAISE", 410}, {"ACCEPT", 301},
    {"CANCEL", 306}, {"DELETE", 311}, {"DIVIDE", 314}, {"GOBACK", 330}, {"RETURN", 353}, {"SEARCH", 355},
    {"STRING", 368}, {"UNLOCK", 390}, {"INVOKE", 438}, {"COMPUTE", 308}, {"DISPLAY", 313}, {"INSPECT", 336},
    {"PERFORM", 345}, {"RELEASE", 350}, {"EXAMINE", 319}, {"REWRITE", 354}, {"CONTINUE", 310}, {"EVALUATE", 318},
    {"GENERATE", 327}, {"INITIATE", 335}, {"MULTIPLY", 341}, {"SUBTRACT", 369}, {"SUPPRESS", 371},
    {"UNSTRING", 375}, {"TERMINATE", 372}, {"INITIALIZE", 334}, {"END METHOD", 434}, {"END-PERFORM", 459},
    {"END PROGRAM", 460}, {"EXIT METHOD", 407}, {"EXIT PERFORM", 323}, {"EXIT PROGRAM", 324},
    {"EXIT SECTION", 398}, {"NEXT SENTENCE", 342}, {"EXIT PARAGRAPH", 397},
};

// Equal, a blank of the table's name matching a blank or a tab.
bool same(const char* table, const char* name, uint32_t length) {
  for (uint32_t at = 0; at < length; ++at)
    if (table[at] != name[at] && !(table[at] == ' ' && name[at] == '\t')) return false;
  return true;
}

}  // namespace

uint16_t opr_statement_kind(const char* name, uint32_t length) {
  if (length < 2 || length > 14) return 0;
  // Lengths are compared first, so `same` stays within the table's name. GO, one tab and TO make 5
  // bytes and give 331; with two blanks they make 6 and give 0.
  for (const statement_keyword& keyword : kKeywords)
    if (std::strlen(keyword.name) == length && same(keyword.name, name, length)) return keyword.code;
  return 0;
}

}  // namespace debugengine
