/*
 * Default row visiting for connections that supply only run, and the conversions between SQL
 * values and plain ones. The rows are gathered whole first, then each is shown to the visitor
 * through a thin view.
 */
#include "outside/isamcore/sql_store.h"

#include <cstdlib>

namespace isamcore {

namespace {

class GatheredRow final : public SqlColumns {
 public:
  explicit GatheredRow(const SqlRow& row) : row_(row) {}
  size_t count() const override { return row_.size(); }
  SqlValue value(size_t column) const override { return row_[column]; }
  int64_t integer(size_t column) const override { return as_integer(row_[column]); }
  std::string_view bytes(size_t column) const override {
    const auto* text = std::get_if<std::string>(&row_[column]);
    return text != nullptr ? std::string_view(*text) : std::string_view();
  }

 private:
  // Borrowed, so the view must not outlive the gathered rows.
  const SqlRow& row_;
};

}  // namespace

SqlOutcome SqlStore::run_each(const std::string& sql, const std::vector<SqlValue>& values, const RowVisitor& visit) {
  SqlRows rows;
  SqlOutcome outcome = run(sql, values, &rows);
  // Rows gathered before a failure are visited too; the caller must check the outcome.
  for (const SqlRow& row : rows) visit(GatheredRow(row));
  return outcome;
}

SqlOutcome SqlStore::run_first(const std::string& sql, const std::vector<SqlValue>& values, const RowVisitor& visit) {
  bool first = true;
  // The whole statement still runs here; later rows are merely not shown.
  return run_each(sql, values, [&first, &visit](const SqlColumns& row) {
    if (first) visit(row);
    first = false;
  });
}

std::string quote_identifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    // The name a"b becomes "a""b", so an inner quote cannot end the identifier.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// NULL and text that starts with no number both give 0, so a caller cannot tell them from a stored
// zero.
int64_t as_integer(const SqlValue& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) return *number;
  // Some ODBC drivers hand a computed integer back as its digits.
  if (const auto* text = std::get_if<std::string>(&value)) return std::strtoll(text->c_str(), nullptr, 10);
  return 0;
}

std::string as_bytes(const SqlValue& value) {
  if (const auto* bytes = std::get_if<std::string>(&value)) return *bytes;
  return {};
}

}  // namespace isamcore
