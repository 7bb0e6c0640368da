// One database session of isamlib: its ODBC connection, the files open in
// it, its transaction, and where the lock files of its ISAM files go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outside/isamcore/isam_file_table.h"
#include "outside/isamlib/odbc_store.h"

namespace isamlib {

class Session {
 public:
  // Connects to the database the connection string names: 0, or
  // kIsamCannotConnect.
  static int32_t start(const std::string& connection, std::unique_ptr<Session>* session);

  isamcore::IsamFileTable& files() { return files_; }
  // Where the file `name` of this session's database lives.
  isamcore::IsamLocation location(const std::string& name) const;
  // Begins, commits or rolls back the session's transaction: 0 or an error number.
  int32_t transaction(int32_t code);

 private:
  Session() : files_(1024) {}
  std::shared_ptr<OdbcStore> store_;
  std::string connection_;
  isamcore::IsamFileTable files_;
  bool in_transaction_ = false;
};

// The connection string of new sessions (setting COBPLAT_ISAMLIB_CONNECTION).
std::string connection_string();

}  // namespace isamlib
