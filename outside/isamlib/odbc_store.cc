/*
 * Runs SQL text with bound values over one ODBC connection and turns ODBC's return codes into
 * SqlOutcome values. `connect` sets up the handles, which the object owns from then on and its
 * destructor releases in reverse order. `run` looks up or prepares the statement, binds the
 * values, executes it and lets `fetch_rows` collect the result. When a call fails, `failure` has
 * to read the diagnostics before the handle is used again or freed. `begin` and `end` bracket a
 * transaction by switching autocommit, so the runs between them belong to it.
 */
#include "outside/isamlib/odbc_store.h"

#include <sqlext.h>

#include <cstring>
#include <vector>

namespace isamlib {

using isamcore::SqlOutcome;

namespace {

// SQL_NO_DATA is not a success here; `run` and `fetch_rows` test for it separately.
bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Columns of these types are read as 64-bit numbers; a column of any other type is fetched as
// bytes.
bool integer_type(SQLSMALLINT type) {
  return type == SQL_INTEGER || type == SQL_BIGINT || type == SQL_SMALLINT || type == SQL_TINYINT;
}

}  // namespace

std::unique_ptr<OdbcStore> OdbcStore::connect(const std::string& connection) {
  std::unique_ptr<OdbcStore> store(new OdbcStore);
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &store->environment_))) return nullptr;
  // ODBC requires the version to be set before a connection handle can be allocated from the
  // environment.
  SQLSetEnvAttr(store->environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, store->environment_, &store->connection_))) return nullptr;
  // SQLDriverConnect takes a non-const, zero-terminated text, hence the copy.
  std::vector<SQLCHAR> text(connection.begin(), connection.end());
  text.push_back('\0');
  SQLCHAR out[1024];
  SQLSMALLINT out_length = 0;
  if (!succeeded(SQLDriverConnect(store->connection_, nullptr, text.data(), SQL_NTS, out, sizeof out, &out_length,
                                  SQL_DRIVER_NOPROMPT))) {
    // The destructor takes a non-null connection_ to be connected, and would roll back and
    // disconnect it. The handle is therefore freed and reset here, which leaves only the
    // environment to the destructor.
    SQLFreeHandle(SQL_HANDLE_DBC, store->connection_);
    store->connection_ = SQL_NULL_HDBC;
    return nullptr;
  }
  return store;
}

OdbcStore::~OdbcStore() {
  for (auto& [sql, statement] : statements_) SQLFreeHandle(SQL_HANDLE_STMT, statement);
  if (connection_ != SQL_NULL_HDBC) {
    // ODBC refuses to disconnect while a transaction is open, so the rollback has to come first.
    SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
    SQLDisconnect(connection_);
    SQLFreeHandle(SQL_HANDLE_DBC, connection_);
  }
  if (environment_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

// The outcome of a failed call, from its diagnostics: the SQLSTATE and the
// driver's native code (the SQLite driver gives SQLite's result code).
SqlOutcome OdbcStore::failure(SQLSMALLINT kind, SQLHANDLE handle) {
  // SQLSTATE has five characters, plus the terminator. Only the first diagnostic record is read.
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[512] = {};
  SQLSMALLINT length = 0;
  SQLGetDiagRec(kind, handle, 1, state, &native, message, sizeof message, &length);
  last_error_ = reinterpret_cast<const char*>(message);
  std::string sqlstate(reinterpret_cast<const char*>(state));
  // SQLite's codes 5 and 6 mean busy and locked; HYT00 is ODBC's timeout and 40001 a serialization
  // failure. The native code or the state alone is enough, so drivers with other native codes can
  // still report busy.
  if (native == 5 || native == 6 || sqlstate == "HYT00" || sqlstate == "40001") return SqlOutcome::kBusy;
  if (native == 13) return SqlOutcome::kFull;
  if (native == 19 || sqlstate.rfind("23", 0) == 0) return SqlOutcome::kConstraint;
  if (native == 11 || native == 26) return SqlOutcome::kNotDatabase;
  return SqlOutcome::kFailed;
}

bool OdbcStore::fetch_rows(SQLHSTMT statement, isamcore::SqlRows* rows) {
  SQLSMALLINT columns = 0;
  SQLNumResultCols(statement, &columns);
  // A statement without a result set, such as an INSERT, has no cursor, and fetching from it would
  // be an error.
  if (columns == 0) return true;
  std::vector<SQLSMALLINT> types(columns);
  for (SQLSMALLINT c = 0; c < columns; ++c) {
    SQLULEN size;
    SQLSMALLINT digits, nullable, name_length;
    SQLCHAR name[64];
    SQLDescribeCol(statement, c + 1, name, sizeof name, &name_length, &types[c], &size, &digits, &nullable);
  }
  SQLRETURN rc;
  while ((rc = SQLFetch(statement)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
    isamcore::SqlRow row;
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
      SQLLEN indicator = 0;
      if (integer_type(types[c - 1])) {
        SQLBIGINT number = 0;
        SQLGetData(statement, c, SQL_C_SBIGINT, &number, sizeof number, &indicator);
        if (indicator == SQL_NULL_DATA) {
          row.emplace_back(std::monostate{});
        } else {
          row.emplace_back(int64_t{number});
        }
        continue;
      }
      std::string bytes;
      char buffer[4096];
      bool null = false;
      for (;;) {
        SQLRETURN got = SQLGetData(statement, c, SQL_C_BINARY, buffer, sizeof buffer, &indicator);
        if (got == SQL_NO_DATA) break;
        if (!succeeded(got)) return false;
        if (indicator == SQL_NULL_DATA) {
          null = true;
          break;
        }
        // A value longer than the buffer arrives in pieces, and the indicator gives what was left
        // before the call. For 5000 bytes the first call reports 5000 and 4096 are taken; the
        // second reports 904 and ends the loop. An empty value reports 0 and stays an empty
        // string, distinct from NULL.
        bool more = got == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > SQLLEN{sizeof buffer});
        bytes.append(buffer, more ? sizeof buffer : static_cast<size_t>(indicator));
        if (!more) break;
      }
      if (null) {
        row.emplace_back(std::monostate{});
      } else {
        row.emplace_back(std::move(bytes));
      }
    }
    // Rows are appended to what the caller's vector already holds. Without a vector the rows are
    // still fetched, so an error midway is noticed.
    if (rows != nullptr) rows->push_back(std::move(row));
  }
  return rc == SQL_NO_DATA;
}

SqlOutcome OdbcStore::run(const std::string& sql, const std::vector<isamcore::SqlValue>& values,
                          isamcore::SqlRows* rows) {
  // A new entry starts as a null handle, which marks the statement as not prepared. The reference
  // stays valid because std::map doesn't move its elements.
  SQLHSTMT& statement = statements_[sql];
  if (statement == SQL_NULL_HSTMT) {
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement))) {
      statements_.erase(sql);
      return failure(SQL_HANDLE_DBC, connection_);
    }
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back('\0');
    if (!succeeded(SQLPrepare(statement, text.data(), SQL_NTS))) {
      // The diagnostics live in the statement handle, so they are read before it is freed. The
      // entry must go as well, or the next run would find a freed handle.
      SqlOutcome outcome = failure(SQL_HANDLE_STMT, statement);
      SQLFreeHandle(SQL_HANDLE_STMT, statement);
      statements_.erase(sql);
      return outcome;
    }
  }
  SQLFreeStmt(statement, SQL_CLOSE);
  // The old bindings point into the vectors and values of an earlier run, which may be gone by
  // now.
  SQLFreeStmt(statement, SQL_RESET_PARAMS);
  // ODBC keeps the addresses of these elements until SQLExecute, so both vectors get their full
  // size now and must not grow while binding.
  std::vector<SQLBIGINT> numbers(values.size());
  std::vector<SQLLEN> indicators(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    SQLUSMALLINT index = static_cast<SQLUSMALLINT>(i + 1);
    if (const auto* number = std::get_if<int64_t>(&values[i])) {
      numbers[i] = *number;
      SQLBindParameter(statement, index, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &numbers[i], 0,
                       &indicators[i]);
    } else if (const auto* bytes = std::get_if<std::string>(&values[i])) {
      // The explicit length lets bytes of value zero pass through. The data isn't copied here, so
      // `values` must stay unchanged until the statement has executed.
      indicators[i] = static_cast<SQLLEN>(bytes->size());
      SQLBindParameter(statement, index, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, bytes->size(), 0,
                       const_cast<char*>(bytes->data()), indicators[i], &indicators[i]);
    } else {
      indicators[i] = SQL_NULL_DATA;
      SQLBindParameter(statement, index, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &numbers[i], 0,
                       &indicators[i]);
    }
  }
  SQLRETURN rc = SQLExecute(statement);
  // SQL_NO_DATA is what an UPDATE or DELETE that touched no row returns; it counts as done.
  if (!succeeded(rc) && rc != SQL_NO_DATA) {
    SqlOutcome outcome = failure(SQL_HANDLE_STMT, statement);
    SQLFreeStmt(statement, SQL_CLOSE);
    return outcome;
  }
  bool fetched = rc == SQL_NO_DATA || fetch_rows(statement, rows);
  SqlOutcome outcome = fetched ? SqlOutcome::kOk : failure(SQL_HANDLE_STMT, statement);
  // Closing comes after `failure`, since another call on the handle replaces its diagnostics. It
  // also ends the cursor, so the kept statement holds no result between runs.
  SQLFreeStmt(statement, SQL_CLOSE);
  return outcome;
}

// No BEGIN is sent: with autocommit off, the next statement opens the transaction.
bool OdbcStore::begin() {
  return succeeded(SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                     SQL_IS_UINTEGER));
}

bool OdbcStore::end(bool commit) {
  bool ended = succeeded(SQLEndTran(SQL_HANDLE_DBC, connection_, commit ? SQL_COMMIT : SQL_ROLLBACK));
  // Statements after the transaction commit on their own again. The caller gets the result of
  // SQLEndTran, not of this switch.
  SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                    SQL_IS_UINTEGER);
  return ended;
}

}  // namespace isamlib
