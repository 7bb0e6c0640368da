// The SQL connection the ISAM core works through: statements with bound
// values only (no value is ever spliced into a statement's text), rows of
// integers and byte strings, and the few outcomes the libraries tell apart.
// Identifiers built from outside names go through quote_identifier.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace isamcore {

// NULL, an integer, or a byte string (bound and read as a BLOB).
using SqlValue = std::variant<std::monostate, int64_t, std::string>;
using SqlRow = std::vector<SqlValue>;
using SqlRows = std::vector<SqlRow>;

enum class SqlOutcome {
  kOk,
  kBusy,        // another connection holds the database's lock
  kFull,        // the disk or the database's size limit is reached
  kConstraint,  // a unique constraint refused the change
  kNotDatabase, // the file is not a database or is damaged
  kFailed,      // anything else
};

// One row of a result as the connection holds it, read column by column
// (the views last until the next row).
class SqlColumns {
 public:
  virtual size_t count() const = 0;
  virtual SqlValue value(size_t column) const = 0;
  virtual int64_t integer(size_t column) const = 0;
  virtual std::string_view bytes(size_t column) const = 0;  // empty for NULL

 protected:
  ~SqlColumns() = default;
};

class SqlStore {
 public:
  virtual ~SqlStore() = default;
  // Runs one statement with its values bound in order to its markers ("?",
  // one per value); the rows it yields are appended to `rows` when given.
  virtual SqlOutcome run(const std::string& sql, const std::vector<SqlValue>& values, SqlRows* rows = nullptr) = 0;
  // The same, handing each row to `visit` as it comes instead of gathering
  // them: a connection that can hands out its own columns, copying nothing.
  using RowVisitor = std::function<void(const SqlColumns&)>;
  virtual SqlOutcome run_each(const std::string& sql, const std::vector<SqlValue>& values, const RowVisitor& visit);
  // The same for the first row only: a connection that can stops there.
  virtual SqlOutcome run_first(const std::string& sql, const std::vector<SqlValue>& values, const RowVisitor& visit);
  // Short text of the last failure, for diagnostics.
  virtual std::string last_error() const = 0;

  // Called before each operation on a file. A connection that can tell
  // cheaply whether any connection changed the database keeps one read
  // transaction open from one operation to the next while nothing changes.
  // Answers a number that changes whenever what the connection reads may
  // have changed since the last call (every time, for one that cannot tell).
  virtual uint64_t refresh_snapshot() { return ++generation_; }
  // Ends the read transaction that refresh_snapshot keeps: a change starts
  // from what the database holds now.
  virtual void release_snapshot() {}
  // True while a transaction the caller began is open (the database may end
  // one on its own after some failures).
  virtual bool in_transaction() const { return false; }
  // True when the database is capped below the disk's size: a change beyond
  // the cap is refused by the statement that makes it.
  virtual bool capped() const { return false; }
  // While an open for exclusive use gathers its changes into batches: a
  // connection that copies its log into the database after commits (a
  // checkpoint) may do it less often, as nothing else reads the database
  // meanwhile and the next batch rewrites most of the same pages.
  virtual void set_gathering(bool /*gathering*/) {}

 protected:
  uint64_t generation_ = 0;
};

// `name` as a double-quoted SQL identifier (inner quotes doubled), so any
// file name can name a table without changing the statement.
std::string quote_identifier(std::string_view name);

// An integer column's value (from its digits when a driver gave text).
int64_t as_integer(const SqlValue& value);
std::string as_bytes(const SqlValue& value);

}  // namespace isamcore
