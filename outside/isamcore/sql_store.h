// The SQL connection the ISAM core works through: statements with bound
// values only (no value is ever spliced into a statement's text), rows of
// integers and byte strings, and the few outcomes the libraries tell apart.
// Identifiers built from outside names go through quote_identifier.
#pragma once

#include <cstdint>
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

class SqlStore {
 public:
  virtual ~SqlStore() = default;
  // Runs one statement with its values bound in order to its markers ("?",
  // one per value); the rows it yields are appended to `rows` when given.
  virtual SqlOutcome run(const std::string& sql, const std::vector<SqlValue>& values, SqlRows* rows = nullptr) = 0;
  // Short text of the last failure, for diagnostics.
  virtual std::string last_error() const = 0;
};

// `name` as a double-quoted SQL identifier (inner quotes doubled), so any
// file name can name a table without changing the statement.
std::string quote_identifier(std::string_view name);

// An integer column's value (from its digits when a driver gave text).
int64_t as_integer(const SqlValue& value);
std::string as_bytes(const SqlValue& value);

}  // namespace isamcore
