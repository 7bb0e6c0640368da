#include "outside/isamcore/sqlite_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/settings/settings.h"

namespace isamcore {

namespace {

SqlOutcome outcome_of(int code) {
  switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return SqlOutcome::kOk;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return SqlOutcome::kBusy;
    case SQLITE_FULL: return SqlOutcome::kFull;
    case SQLITE_CONSTRAINT: return SqlOutcome::kConstraint;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return SqlOutcome::kNotDatabase;
    default: return SqlOutcome::kFailed;
  }
}

// The columns of the row a statement stands on.
class StatementRow final : public SqlColumns {
 public:
  explicit StatementRow(sqlite3_stmt* statement) : statement_(statement) {}
  size_t count() const override { return static_cast<size_t>(sqlite3_column_count(statement_)); }
  SqlValue value(size_t column) const override {
    int at = static_cast<int>(column);
    switch (sqlite3_column_type(statement_, at)) {
      case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(statement_, at));
      case SQLITE_NULL: return std::monostate{};
      default: return std::string(bytes(column));
    }
  }
  int64_t integer(size_t column) const override { return sqlite3_column_int64(statement_, static_cast<int>(column)); }
  std::string_view bytes(size_t column) const override {
    int at = static_cast<int>(column);
    const void* data = sqlite3_column_blob(statement_, at);
    if (data == nullptr) return {};
    return std::string_view(static_cast<const char*>(data), static_cast<size_t>(sqlite3_column_bytes(statement_, at)));
  }

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

int busy_timeout_ms() {
  auto value = platform::os::setting("ISAM_BUSY_TIMEOUT");
  if (!value || value->empty()) return 5000;
  long ms = std::strtol(value->c_str(), nullptr, 10);
  return ms < 0 ? 0 : static_cast<int>(ms > 600000 ? 600000 : ms);
}

bool sync_every_change() {
  auto sync = platform::os::setting("ISAM_SYNC");
  return sync && *sync == "FULL";
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, bool create, SqlOutcome* outcome) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    *outcome = outcome_of(code);
    if (*outcome == SqlOutcome::kOk) *outcome = SqlOutcome::kFailed;
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busy_timeout_ms());
  sqlite3_extended_result_codes(db, 0);
  *outcome = SqlOutcome::kOk;
  std::unique_ptr<SqliteStore> store(new SqliteStore(db));
  // A write-ahead log synced at checkpoints: a change the call acknowledged
  // survives the end of the process however it ends; COBPLAT_ISAM_SYNC=FULL
  // also syncs every change, for a change that must survive the machine.
  SqlRows mode;
  store->run("PRAGMA journal_mode = WAL", {}, &mode);
  store->write_ahead_log_ = !mode.empty() && !mode[0].empty() && as_bytes(mode[0][0]) == "wal";
  store->run(sync_every_change() ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", {});
  // Room for the pages a batch of gathered changes touches (see
  // ChangeBatch), so that they stay in memory until it commits.
  store->run("PRAGMA cache_size = -16384", {});
  // Each change is a savepoint, nested in a batch's transaction: the pages
  // it may have to restore are kept in memory, not in a temporary file.
  store->run("PRAGMA temp_store = MEMORY", {});
  // An administrator's cap on the size of each database (in pages of 4,096
  // bytes); a change beyond it is refused as a full disk would refuse it.
  if (auto pages = platform::os::setting("ISAM_MAX_PAGES"); pages && !pages->empty()) {
    store->run("PRAGMA max_page_count = " + std::to_string(std::strtoll(pages->c_str(), nullptr, 10)), {});
    store->capped_ = true;
  }
  return store;
}

SqliteStore::~SqliteStore() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

SqlOutcome SqliteStore::run(const std::string& sql, const std::vector<SqlValue>& values, SqlRows* rows) {
  if (rows == nullptr) return step_rows(sql, values, nullptr);
  RowVisitor gather = [rows](const SqlColumns& columns) {
    SqlRow row;
    for (size_t column = 0; column < columns.count(); ++column) row.push_back(columns.value(column));
    rows->push_back(std::move(row));
  };
  return step_rows(sql, values, &gather);
}

SqlOutcome SqliteStore::run_each(const std::string& sql, const std::vector<SqlValue>& values, const RowVisitor& visit) {
  return step_rows(sql, values, &visit);
}

SqlOutcome SqliteStore::run_first(const std::string& sql, const std::vector<SqlValue>& values,
                                  const RowVisitor& visit) {
  return step_rows(sql, values, &visit, true);
}

sqlite3_stmt* SqliteStore::statement(const std::string& sql) {
  auto seen = by_address_.find(sql.data());
  if (seen != by_address_.end()) {
    const char* text = sqlite3_sql(seen->second);
    if (std::strlen(text) == sql.size() && std::memcmp(text, sql.data(), sql.size()) == 0) return seen->second;
  }
  sqlite3_stmt*& statement = statements_[sql];
  if (statement == nullptr) {
    int code = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
      statements_.erase(sql);
      return nullptr;
    }
  }
  by_address_[sql.data()] = statement;
  return statement;
}

SqlOutcome SqliteStore::step_rows(const std::string& sql, const std::vector<SqlValue>& values,
                                  const RowVisitor* visit, bool first_only) {
  sqlite3_stmt* statement = this->statement(sql);
  if (statement == nullptr) {
    SqlOutcome failure = outcome_of(sqlite3_errcode(db_));
    return failure == SqlOutcome::kOk ? SqlOutcome::kFailed : failure;
  }
  // The values outlive the run (the statement is reset before this
  // returns), so they are bound in place, not copied; markers without a
  // value are bound to NULL, never to what an earlier run left.
  if (static_cast<int>(values.size()) < sqlite3_bind_parameter_count(statement)) sqlite3_clear_bindings(statement);
  for (size_t i = 0; i < values.size(); ++i) {
    int index = static_cast<int>(i + 1);
    if (const auto* number = std::get_if<int64_t>(&values[i])) {
      sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* bytes = std::get_if<std::string>(&values[i])) {
      sqlite3_bind_blob(statement, index, bytes->data(), static_cast<int>(bytes->size()), SQLITE_STATIC);
    } else {
      sqlite3_bind_null(statement, index);
    }
  }
  int code;
  StatementRow row(statement);
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    if (visit != nullptr) (*visit)(row);
    // The reset ends the statement as its last step would.
    if (first_only) break;
  }
  sqlite3_reset(statement);
  return outcome_of(code);
}

std::string SqliteStore::last_error() const { return sqlite3_errmsg(db_); }

const volatile uint64_t* SqliteStore::log_index_header() {
  if (!write_ahead_log_) return nullptr;
  // Mapped until the connection closes.
  if (log_index_ != nullptr) return log_index_;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr || file->pMethods->iVersion < 2 || file->pMethods->xShmMap == nullptr) {
    return nullptr;
  }
  // The first region of the shared index, which the connection has mapped
  // since it first read the database; nothing is made when it has not.
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK) return nullptr;
  log_index_ = static_cast<const volatile uint64_t*>(region);
  return log_index_;
}

uint64_t SqliteStore::refresh_snapshot() {
  // The common case first: a kept snapshot and a header no commit rewrote
  // (the words compared in place, before anything else is called).
  if (holding_) {
    const volatile uint64_t* header = log_index_;
    uint64_t differs = 0;
    for (size_t i = 0; i < kHeaderWords; ++i) differs |= header[i] ^ seen_header_[i];
    if (differs == 0) return generation_;
  } else if (sqlite3_get_autocommit(db_) == 0) {
    // A transaction the caller began (a batch of changes) holds the write
    // lock: no other connection changes what it reads.
    return generation_;
  }
  const volatile uint64_t* header = log_index_header();
  if (header == nullptr) return ++generation_;
  uint64_t now[kHeaderWords];
  for (size_t i = 0; i < kHeaderWords; ++i) now[i] = header[i];
  release_snapshot();
  // The header is taken before the snapshot: a commit in between makes the
  // next call start a new one, never keeps a snapshot older than it.
  std::memcpy(seen_header_, now, sizeof now);
  holding_ = run("BEGIN", {}) == SqlOutcome::kOk;
  return ++generation_;
}

void SqliteStore::set_gathering(bool gathering) {
  // The write-ahead log is copied into the database once it holds 16,384
  // pages (64 MB) instead of SQLite's 1,000 (4 MB, less than one batch):
  // between batches nobody reads the database file, and a batch of records
  // in random key order rewrites nearly every page of the file each time.
  // The log is copied at the latest when the open ends (its connection is
  // the last).
  sqlite3_wal_autocheckpoint(db_, gathering ? 16384 : 1000);
}

bool SqliteStore::in_transaction() const { return !holding_ && sqlite3_get_autocommit(db_) == 0; }

void SqliteStore::release_snapshot() {
  if (!holding_) return;
  holding_ = false;
  run("COMMIT", {});
  ++generation_;
}

}  // namespace isamcore
