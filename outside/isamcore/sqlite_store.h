// The SQL connection over one SQLite database file, for the libraries that
// keep one database per ISAM or Btrieve file. Statements are prepared once
// and kept. Waits for another connection's lock at most the platform setting
// COBPLAT_ISAM_BUSY_TIMEOUT milliseconds (default 5000), then answers kBusy.
// COBPLAT_ISAM_MAX_PAGES, when set, caps each database at that many pages;
// a change beyond the cap answers kFull. Databases keep a write-ahead log;
// COBPLAT_ISAM_SYNC=FULL syncs it at every change (default: at checkpoints).
// Between operations a connection keeps its read transaction while no
// connection has committed a change (see refresh_snapshot).
#pragma once

#include <unordered_map>
#include <memory>
#include <string>

#include "outside/isamcore/sql_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace isamcore {

class SqliteStore : public SqlStore {
 public:
  // Opens the database at `path`, creating the file when `create` is set;
  // null when it cannot be opened (`outcome` says why).
  static std::unique_ptr<SqliteStore> open(const std::string& path, bool create, SqlOutcome* outcome);
  ~SqliteStore() override;

  SqlOutcome run(const std::string& sql, const std::vector<SqlValue>& values, SqlRows* rows = nullptr) override;
  SqlOutcome run_each(const std::string& sql, const std::vector<SqlValue>& values, const RowVisitor& visit) override;
  SqlOutcome run_first(const std::string& sql, const std::vector<SqlValue>& values, const RowVisitor& visit) override;
  std::string last_error() const override;
  // In write-ahead-log mode the log's index header, in memory that every
  // connection to the database shares, changes with each commit by any of
  // them: comparing it is the cheap test that keeps a read snapshot.
  uint64_t refresh_snapshot() override;
  void release_snapshot() override;
  bool in_transaction() const override;
  bool capped() const override { return capped_; }
  void set_gathering(bool gathering) override;

 private:
  explicit SqliteStore(sqlite3* db) : db_(db) {}
  const volatile uint64_t* log_index_header();
  SqlOutcome step_rows(const std::string& sql, const std::vector<SqlValue>& values, const RowVisitor* visit,
                       bool first_only = false);

  sqlite3_stmt* statement(const std::string& sql);

  // The header is read as words: 48 bytes.
  static constexpr size_t kHeaderWords = 6;
  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  // The statement last run from a text at the same address, found without
  // hashing the text (its text is compared before it is taken).
  std::unordered_map<const char*, sqlite3_stmt*> by_address_;
  bool write_ahead_log_ = false;
  bool holding_ = false;  // a read transaction kept by refresh_snapshot
  bool capped_ = false;   // COBPLAT_ISAM_MAX_PAGES
  const volatile uint64_t* log_index_ = nullptr;
  uint64_t seen_header_[kHeaderWords] = {};
};

// The milliseconds a connection waits for another one's lock.
int busy_timeout_ms();
// True when COBPLAT_ISAM_SYNC=FULL asks for every change to be synced.
bool sync_every_change();

}  // namespace isamcore
