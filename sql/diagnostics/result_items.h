// The result items of a statement: reset at its start, SQLSTATE, SQLCODE
// and SQLMSG written by its report.
#pragma once

#include <cstdint>
#include <string_view>

#include "sql/embsql.h"

namespace embsql {

// Resets SQLSTATE ("00000"), SQLMSG (blanks), SQLCODE, SQLERRD and the
// statement word (0), in list order; other kinds are left as they are.
void reset_result_items(SqlStatementBlock* block);
// Resets only SQLSTATE, SQLMSG and SQLCODE.
void reset_diagnostic_items(SqlStatementBlock* block);

// Reverses in place the four bytes of every statement-word item stored
// big-endian (after an immediate statement, an EXECUTE or a CALL).
void reverse_statement_words(SqlStatementBlock* block);
// Element `element` (from 1) of every SQLERRD item.
void set_errd(SqlStatementBlock* block, int element, int32_t value);

// What a report writes: the 5 bytes of SQLSTATE, SQLCODE and the message
// bytes (with its terminating NUL when `message_with_nul`), each cut to its
// item; the rest of SQLMSG keeps its blanks.
struct Outcome {
  std::string_view state;
  int32_t code = 0;
  std::string_view message;
  bool message_with_nul = false;
};
void write_outcome(SqlStatementBlock* block, const Outcome& outcome);

// The statement has an item of this kind.
bool has_item(const SqlStatementBlock* block, int32_t kind);
// The SQLSTATE item's five characters, empty when there is none.
std::string_view state_item(const SqlStatementBlock* block);

}  // namespace embsql
