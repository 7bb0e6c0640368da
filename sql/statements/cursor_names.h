// The program's cursor names in statement texts replaced by the names the
// driver gave its cursors: WHERE CURRENT OF in dynamic and prepared texts,
// and the cursor name that ends a positioned UPDATE or DELETE.
#pragma once

#include <string>

#include "sql/statements/statement_table.h"
#include "sql/statements/statement_text.h"

namespace embsql {

// Finds " WHERE ", " CURRENT " and " OF " in this order (any case) and, when
// the word after " OF " is a cursor this program has open, puts the
// driver's cursor name in its place; otherwise the text is unchanged.
// A statement without a program identification item fails with "999SD"
// once the table holds any statement: 0 or -1.
int translate_where_current_of(const Request& request, StatementTable& table, StatementText& text);

// A positioned statement's text ends with the program's cursor name:
// replaced by the driver's name only when the text ends with exactly that
// name; otherwise the text goes unchanged.
void replace_trailing_cursor(const Request& request, StatementText& text, const std::u16string& driver_name);

}  // namespace embsql
