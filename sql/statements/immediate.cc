// Statements executed at once, from their own text or from a host variable.
#include <sql.h>

#include "sql/diagnostics/report.h"
#include "sql/entry/executors.h"
#include "sql/host/parameters.h"
#include "sql/statements/cursor_names.h"
#include "sql/statements/statement_frame.h"

namespace embsql {
namespace {

constexpr int32_t kDynamicTextCode = 24;

}  // namespace

int run_immediate(const Request& request) {
  StatementFrame frame(request);
  if (frame.begin() < 0) return -1;
  OwnedStatement statement(frame.new_statement(false));
  if (!statement) return -1;
  StatementText text;
  if (build_statement_text(request, text) < 0) return -1;
  const bool dynamic = request.code() == kDynamicTextCode;
  if (dynamic) {
    StatementTable table(request);
    if (translate_where_current_of(request, table, text) < 0) return -1;
  } else if (has_host_references(request) && bind_parameters(request, statement.get(), frame.connection()) < 0) {
    return -1;
  }
  if (!reported_ok(request, exec_direct(statement.get(), text), statement.get())) return -1;
  return finish_execution(request, statement.get(), frame.connection(), !dynamic, false);
}

}  // namespace embsql
