// The SQL connection over ODBC (unixODBC), for isamlib's database sessions:
// one connection per session, statements prepared once and kept, values
// bound as parameters. Transactions switch the connection out of autocommit
// until they are committed or rolled back.
#pragma once

#include <sql.h>

#include <map>
#include <memory>
#include <string>

#include "outside/isamcore/sql_store.h"

namespace isamlib {

class OdbcStore : public isamcore::SqlStore {
 public:
  // Connects with the connection string; null when that fails.
  static std::unique_ptr<OdbcStore> connect(const std::string& connection);
  ~OdbcStore() override;

  isamcore::SqlOutcome run(const std::string& sql, const std::vector<isamcore::SqlValue>& values,
                           isamcore::SqlRows* rows = nullptr) override;
  std::string last_error() const override { return last_error_; }

  bool begin();
  bool end(bool commit);

 private:
  OdbcStore() = default;
  isamcore::SqlOutcome failure(SQLSMALLINT kind, SQLHANDLE handle);
  bool fetch_rows(SQLHSTMT statement, isamcore::SqlRows* rows);

  SQLHENV environment_ = SQL_NULL_HENV;
  SQLHDBC connection_ = SQL_NULL_HDBC;
  std::map<std::string, SQLHSTMT> statements_;
  std::string last_error_;
};

}  // namespace isamlib
