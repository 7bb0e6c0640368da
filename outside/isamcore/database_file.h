// The SQLite database that holds one ISAM or Btrieve file, at the name its
// caller gives, and the lock file beside it. A database that holds tables
// of anything else is foreign: the libraries neither use nor replace it.
#pragma once

#include <memory>
#include <string>

#include "outside/isamcore/sql_store.h"

namespace isamcore {

enum class DatabaseFile {
  kReady,
  kBadName,  // empty, or longer than kLongestFileName
  kMissing,
  kEmpty,    // a file of no bytes: nothing to open yet
  kForeign,  // not a database, a damaged one, or one holding other tables
  kBusy,
  kFailed,
};

inline constexpr size_t kLongestFileName = 1024;

// Opens the database of `name`; `create` makes it when it is missing (and
// takes a file of no bytes as a new database).
DatabaseFile open_database_file(const char* name, bool create, std::shared_ptr<SqlStore>* store);

// The lock file beside the database of `name`.
std::string lock_file_of(const std::string& name);
// The change log beside the database of `name`.
std::string change_log_of(const std::string& name);
// Whether opens for exclusive use gather their changes into one transaction
// (see ChangeBatch); not when COBPLAT_ISAM_SYNC=FULL asks for every change
// to be synced to the disk before its call returns.
bool changes_gathered();

}  // namespace isamcore
