/*
 * Decides whether a named file can serve as a database, opens it and sorts the refusals into
 * DatabaseFile values. The checks on the name and the file status come before SQLite opens
 * anything, and the look at its table names comes last, so the caller's store is set only together
 * with kReady.
 */
#include "outside/isamcore/database_file.h"

#include <cstring>

#include "outside/isamcore/sqlite_store.h"
#include "platform/os/files/file.h"

namespace isamcore {

namespace {

// True when the database holds tables that are not a file of ours.
bool holds_other_tables(SqlStore& store) {
  SqlRows rows;
  if (store.run("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT IN "
                "('shape', 'records', 'keys', 'sqlite_sequence')",
                {}, &rows) != SqlOutcome::kOk) {
    // A table list that cannot be read counts as foreign, so such a file is refused.
    return true;
  }
  return rows.empty() || as_integer(rows[0][0]) != 0;
}

}  // namespace

DatabaseFile open_database_file(const char* name, bool create, std::shared_ptr<SqlStore>* store) {
  if (name == nullptr || *name == '\0' || std::strlen(name) > kLongestFileName) return DatabaseFile::kBadName;
  auto status = platform::os::file_status(name);
  if (status && status->kind != platform::os::FileKind::kRegular) return DatabaseFile::kForeign;
  if (!create && !status) return DatabaseFile::kMissing;
  // A missing file has already returned above, so status holds a value here.
  if (!create && status->size == 0) return DatabaseFile::kEmpty;
  SqlOutcome outcome;
  std::unique_ptr<SqliteStore> opened = SqliteStore::open(name, create, &outcome);
  if (!opened) {
    switch (outcome) {
      case SqlOutcome::kBusy: return DatabaseFile::kBusy;
      case SqlOutcome::kNotDatabase: return DatabaseFile::kForeign;
      default: return create ? DatabaseFile::kMissing : DatabaseFile::kFailed;
    }
  }
  // On this return the opened store is closed again by its unique_ptr.
  if (holds_other_tables(*opened)) return DatabaseFile::kForeign;
  *store = std::move(opened);
  return DatabaseFile::kReady;
}

std::string lock_file_of(const std::string& name) { return name + ".lock"; }

std::string change_log_of(const std::string& name) { return name + ".changes"; }

bool changes_gathered() { return !sync_every_change(); }

}  // namespace isamcore
