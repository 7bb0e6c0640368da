// The text of a statement as the driver receives it: from the static
// statement record or from the host variable the first reference names,
// in UTF-16 under the wide SQL flag, else in UTF-8, the form the narrow
// entries of the driver manager and the drivers take (an ANSI program's
// text converted from the ANSI code page).
#pragma once

#include <sql.h>

#include <string>
#include <string_view>

#include "sql/runtime/services.h"

namespace embsql {

// The longest text, one byte short of the text buffer.
inline constexpr size_t kLongestStatementText = 32775;

struct StatementText {
  bool wide = false;
  std::string narrow;  // UTF-8, for the narrow entries
  std::u16string utf16;
};

// 0, or -1 after a report: a text longer than the text buffer is refused
// (SQLSTATE 54001) rather than cut, since a cut WHERE clause changes which
// rows change; a dynamic text whose host variable is not a text item is
// refused with 07006.
int build_statement_text(const Request& request, StatementText& text);

// The statement's own text when the driver receives it as it stands: a
// static text (not from a host variable), for the narrow entries, made of
// ASCII only and within the limit; empty otherwise.
std::string_view text_as_it_stands(const Request& request);

// The ODBC calls that take the text, in the form the wide SQL flag selects.
SQLRETURN exec_direct(void* statement, const StatementText& text);
SQLRETURN prepare_text(void* statement, const StatementText& text);
// The driver's name of the cursor of `statement` (at most 39 characters),
// as it is written in a statement: a name other than upper-case letters,
// digits and "_" is quoted with the driver's identifier quote, so that a
// server that folds names to lower case still finds its cursor.
std::u16string driver_cursor_name(const Request& request, void* connection, void* statement);

}  // namespace embsql
