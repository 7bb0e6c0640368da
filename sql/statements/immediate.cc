// Statements executed at once, from their own text or from a host variable.
// INSERT, UPDATE and DELETE texts run on the prepared form kept from their
// last run when it can serve (kept_statements.h says when); every other
// text runs on a handle of its own, dropped after it.
#include <sql.h>

#include "sql/diagnostics/report.h"
#include "sql/entry/executors.h"
#include "sql/host/parameters.h"
#include "sql/statements/cursor_names.h"
#include "sql/statements/kept_statements.h"
#include "sql/statements/statement_frame.h"

namespace embsql {
namespace {

constexpr int32_t kDynamicTextCode = 24;
// The kept form could not serve and has been dropped.
constexpr int kRunAfresh = 1;

// The kept form with the host variables of the moment: 0 or -1 as the
// statement ends, or kRunAfresh.
int run_kept(const Request& request, SqlConnectionEntry& entry, KeptStatement* kept) {
  void* statement = kept->statement;
  bool reshaped = !kept->parameters.shapes.empty();
  if (has_host_references(request)) {
    if (bind_parameters(request, statement, entry, &kept->parameters) < 0) {
      drop_kept(entry, kept);
      return -1;
    }
    reshaped = kept->parameters.reshaped;
  }
  // Parameters of other types or sizes, or fewer of them, than the kept
  // form was prepared with.
  if (reshaped) {
    drop_kept(entry, kept);
    return kRunAfresh;
  }
  const SQLRETURN executed = SQLExecute(statement);
  if (executed < 0) {
    const bool lost = lost_prepared_form(statement);
    if (!lost) report(request, executed, 0, false, nullptr, statement);
    drop_kept(entry, kept);
    return lost ? kRunAfresh : -1;
  }
  if (!reported_ok(request, executed, statement)) return -1;
  return finish_execution(request, statement, entry, true, false);
}

// A keepable text on a new handle, prepared and executed, then kept when
// nothing on the way warned and the result has no columns.
int run_and_keep(const Request& request, StatementFrame& frame, StatementText&& text) {
  SqlConnectionEntry& entry = frame.connection();
  bool clean = false;
  OwnedStatement statement(frame.new_statement(false, &clean));
  if (!statement) return -1;
  BoundParameters bound;
  bound.rows = 1;
  if (has_host_references(request) && bind_parameters(request, statement.get(), entry, &bound) < 0) return -1;
  const SQLRETURN prepared = prepare_text(statement.get(), text);
  if (!reported_ok(request, prepared, statement.get())) return -1;
  if (!reported_ok(request, SQLExecute(statement.get()), statement.get())) return -1;
  if (finish_execution(request, statement.get(), entry, true, false) < 0) return -1;
  SQLSMALLINT columns = -1;
  if (clean && prepared == SQL_SUCCESS && SQLNumResultCols(statement.get(), &columns) == SQL_SUCCESS && columns == 0) {
    keep_statement(entry, std::move(text), statement.release(), std::move(bound));
  }
  return 0;
}

}  // namespace

int run_immediate(const Request& request) {
  StatementFrame frame(request);
  if (frame.begin() < 0) return -1;
  SqlConnectionEntry& entry = frame.connection();
  const bool dynamic = request.code() == kDynamicTextCode;
  StatementText text;
  if (!dynamic) {
    // Most texts reach the driver as they stand: a kept form is looked for
    // with the text so before one is built.
    bool built = false;
    const std::string_view as_it_stands = text_as_it_stands(request);
    KeptStatement* kept = find_kept(entry, as_it_stands);
    if (kept == nullptr) {
      if (build_statement_text(request, text) < 0) return -1;
      built = true;
      if (as_it_stands.empty()) kept = find_kept(entry, text);
    }
    if (kept != nullptr) {
      const int ran = run_kept(request, entry, kept);
      if (ran != kRunAfresh) return ran;
      if (!built && build_statement_text(request, text) < 0) return -1;
      return run_and_keep(request, frame, std::move(text));
    }
    const TextEffect effect = text_effect(text);
    if (effect == TextEffect::kDropsKept) drop_kept_statements(entry);
    if (effect == TextEffect::kKeepable) return run_and_keep(request, frame, std::move(text));
  }
  OwnedStatement statement(frame.new_statement(false));
  if (!statement) return -1;
  if (dynamic) {
    if (build_statement_text(request, text) < 0) return -1;
    StatementTable table(request);
    if (translate_where_current_of(request, table, text) < 0) return -1;
    if (text_effect(text) == TextEffect::kDropsKept) drop_kept_statements(entry);
  } else if (has_host_references(request) && bind_parameters(request, statement.get(), entry) < 0) {
    return -1;
  }
  if (!reported_ok(request, exec_direct(statement.get(), text), statement.get())) return -1;
  return finish_execution(request, statement.get(), entry, !dynamic, false);
}

}  // namespace embsql
