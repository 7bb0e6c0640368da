// CALL of a stored procedure: its parameter directions from the driver's
// procedure columns, a return value taken as parameter 1 of
// "{?=call ...}", output parameters moved back into their host variables.
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "sql/diagnostics/report.h"
#include "sql/diagnostics/result_items.h"
#include "sql/entry/executors.h"
#include "sql/host/procedure_parameters.h"
#include "sql/statements/kept_statements.h"
#include "sql/statements/statement_frame.h"
#include "sql/statements/statement_text.h"

namespace embsql {
namespace {

// COLUMN_TYPE in the result set of SQLProcedureColumns.
constexpr SQLUSMALLINT kColumnTypeColumn = 5;
constexpr int kReturnValueElement = 1;

// The directions stand in the order the driver lists the parameters. The return value is not among
// them and only sets the flag, so index 0 is the first parameter inside the parentheses.
struct ProcedureColumns {
  std::vector<int16_t> directions;
  bool returns_value = false;
};

// Catalog, schema and procedure: the name split at its last two dots.
std::vector<std::string> name_parts(const Request& request) {
  const SqlNameRecord* record = request.block->procedure_name;
  std::string name = record != nullptr && record->text != nullptr ? std::string(record->text, record->length) : "";
  std::vector<std::string> parts(3);
  // Works from the right: "db.dbo.proc" gives "proc", "dbo" and "db", while "proc" alone fills
  // only the last part. Part 0 takes all that remains, so further dots stay in the catalog.
  for (int part = 2; part >= 0; --part) {
    const size_t dot = part > 0 ? name.rfind('.') : std::string::npos;
    parts[part] = dot == std::string::npos ? name : name.substr(dot + 1);
    if (dot == std::string::npos) break;
    name.resize(dot);
  }
  return parts;
}

// An absent part goes to the driver as a null pointer, which leaves it out of the search, whereas
// an empty string would ask for objects without a catalog or schema. The string must outlive the
// call.
SQLCHAR* part_or_null(std::string& part) { return part.empty() ? nullptr : (SQLCHAR*)part.data(); }

int list_columns(const Request& request, StatementFrame& frame, ProcedureColumns& columns) {
  OwnedStatement statement(frame.new_statement(false));
  if (!statement) return -1;
  std::vector<std::string> parts = name_parts(request);
  SQLRETURN result = SQLProcedureColumns(statement.get(), part_or_null(parts[0]), SQL_NTS, part_or_null(parts[1]),
                                         SQL_NTS, part_or_null(parts[2]), SQL_NTS, nullptr, 0);
  if (!reported_ok(request, result, statement.get())) return -1;
  SQLSMALLINT type = 0;
  SQLLEN length = 0;
  if (!reported_ok(request, SQLBindCol(statement.get(), kColumnTypeColumn, SQL_C_SHORT, &type, 0, &length),
                   statement.get())) {
    return -1;
  }
  // A return value counts only in the first row. Such a row further down ends the list, so that
  // the parameters of another procedure with a matching name are not appended. Rows of other
  // types, such as result columns, are passed over.
  for (bool first = true; SQL_SUCCEEDED(SQLFetch(statement.get())); first = false) {
    if (type == SQL_PARAM_INPUT || type == SQL_PARAM_INPUT_OUTPUT || type == SQL_PARAM_OUTPUT) {
      columns.directions.push_back(type);
    } else if (type == SQL_RETURN_VALUE) {
      if (!first) break;
      columns.returns_value = true;
    }
  }
  return 0;
}

// The listed position of each "?" marker of the text: a "," that does not
// directly follow a "?" passes a position given as a literal.
template <typename Text>
std::vector<size_t> marker_positions(const Text& text) {
  // In "(?,5,?)" the first marker gets 1, the comma after "5" moves the position to 2, and the
  // second marker gets 3. The comma right after a "?" does not count, because that marker has
  // already advanced the position.
  std::vector<size_t> positions;
  size_t position = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '?') positions.push_back(++position);
    else if (text[i] == ',' && (i == 0 || text[i - 1] != '?')) ++position;
  }
  return positions;
}

// "{?=" and the text from its second character on.
void return_value_form(StatementText& text) {
  // The first character is taken to be the opening brace: "{call p(?)}" becomes "{?=call p(?)}".
  if (text.wide) text.utf16 = u"{?=" + (text.utf16.empty() ? std::u16string() : text.utf16.substr(1));
  else text.narrow = "{?=" + (text.narrow.empty() ? std::string() : text.narrow.substr(1));
}

int32_t* return_value_buffer(const Request& request) {
  // Value and indicator are allocated together on the thread's first call that returns a value and
  // reused by later ones, so testing the one pointer covers both.
  if (request.thread->return_value == nullptr) {
    request.thread->return_value = thread_memory(request.rcb, sizeof(int32_t));
    request.thread->return_indicator = thread_memory(request.rcb, sizeof(SQLLEN));
  }
  return static_cast<int32_t*>(request.thread->return_value);
}

}  // namespace

// Lists the parameters on a statement of its own, binds the return value and the host variables on
// a second one, executes, and then moves the outputs. The bound buffers have to stay in place
// until the execution is over, which is why the binding record lives in this function.
int run_call(const Request& request) {
  StatementFrame frame(request);
  if (frame.begin() < 0) return -1;
  ProcedureColumns columns;
  if (list_columns(request, frame, columns) < 0) return -1;
  OwnedStatement statement(frame.new_statement(false));
  if (!statement) return -1;
  StatementText text;
  if (build_statement_text(request, text) < 0) return -1;
  const bool references = has_host_references(request);
  int32_t* return_value = nullptr;
  if (columns.returns_value) {
    // Set to 0 before the call, so a result left over from an earlier CALL of the thread cannot
    // show up as this one's.
    return_value = return_value_buffer(request);
    *return_value = 0;
    auto* indicator = static_cast<SQLLEN*>(request.thread->return_indicator);
    const SQLRETURN result = SQLBindParameter(statement.get(), 1, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 10, 0,
                                              return_value, sizeof(int32_t), indicator);
    if (!reported_ok(request, result, statement.get())) return -1;
  }
  ProcedureBinding bound;
  if (references) {
    const std::vector<size_t> positions = text.wide ? marker_positions(text.utf16) : marker_positions(text.narrow);
    // The return value takes marker 1, which moves the program's own markers up by one.
    const auto first = static_cast<uint16_t>(columns.returns_value ? 2 : 1);
    if (bind_procedure_parameters(request, statement.get(), columns.directions, positions, first, bound) < 0) return -1;
  }
  // Must follow marker_positions: the added "?" would be counted as well, and "{?=call p(?)}"
  // would give two positions for one host variable.
  if (columns.returns_value) return_value_form(text);
  // A procedure may change anything the kept statements were prepared on.
  drop_kept_statements(frame.connection());
  if (!reported_ok(request, exec_direct(statement.get(), text), statement.get())) return -1;
  reverse_statement_words(request.block);
  // Without listed directions it is not known which parameters are outputs, so nothing is moved
  // back.
  if (references && !columns.directions.empty()) move_procedure_outputs(request, bound);
  SQLLEN rows = 0;
  if (!reported_ok(request, SQLRowCount(statement.get(), &rows), statement.get())) return -1;
  // The procedure's return value goes to its own element, apart from the row count in element 3.
  if (return_value != nullptr) set_errd(request.block, kReturnValueElement, *return_value);
  set_errd(request.block, 3, static_cast<int32_t>(rows));
  return 0;
}

}  // namespace embsql
