#include "outside/isamcore/change_batch.h"

namespace isamcore {

namespace {

Fault apply(IsamTable& table, const LoggedChange& change) {
  switch (change.kind) {
    case ChangeKind::kInsert: {
      StoredRecord stored;
      return table.insert(change.data, change.recno, &stored, change.id);
    }
    case ChangeKind::kReplace: return table.replace(change.id, change.data);
    case ChangeKind::kRemove: return table.remove(change.id);
  }
  return Fault::kFailed;
}

}  // namespace

Fault ChangeBatch::recover(IsamTable& table, const std::string& path) {
  std::vector<LoggedChange> changes = ChangeLog::read(path);
  int64_t committed = 0;
  if (changes.empty()) return Fault::kNone;
  Fault fault = table.committed_sequence(&committed);
  if (fault != Fault::kNone || changes.back().sequence <= static_cast<uint64_t>(committed)) return fault;
  fault = table.begin_batch();
  if (fault != Fault::kNone) return fault;
  // Read again under the write lock: another open may have put them back.
  fault = table.committed_sequence(&committed);
  for (const LoggedChange& change : changes) {
    if (fault != Fault::kNone) break;
    if (change.sequence <= static_cast<uint64_t>(committed)) continue;
    // A log that does not go on from the database's last batch is not this
    // database's (a file made anew since): nothing of it is put back.
    if (change.sequence != static_cast<uint64_t>(committed) + 1) break;
    fault = apply(table, change);
    committed = static_cast<int64_t>(change.sequence);
  }
  fault = fault == Fault::kNone ? table.commit_batch(committed) : fault;
  if (fault != Fault::kNone) table.abandon_batch();
  return fault;
}

bool ChangeBatch::start(IsamTable& table, const std::string& path) {
  int64_t committed = 0;
  if (table.committed_sequence(&committed) != Fault::kNone) return false;
  if (!log_.open(path, static_cast<uint64_t>(committed) + 1)) return false;
  table_ = &table;
  log_path_ = path;
  table.store().set_gathering(true);
  return true;
}

Fault ChangeBatch::prepare(size_t size) {
  if (!log_.room_for(size)) {
    Fault fault = commit();
    if (fault != Fault::kNone) return fault;
    if (!log_.room_for(size)) return Fault::kFull;
  }
  Fault fault = resume();
  if (fault != Fault::kNone || in_transaction_) return fault;
  table_->store().release_snapshot();
  fault = table_->begin_batch();
  in_transaction_ = fault == Fault::kNone;
  return fault;
}

void ChangeBatch::logged(ChangeKind kind, int64_t id, int64_t recno, std::string_view data) {
  // prepare() made room, so the copy cannot fail.
  log_.append(kind, id, recno, data);
  // A commit that fails is tried again later: the log keeps the changes.
  if (log_.due()) commit();
}

Fault ChangeBatch::resume() {
  if (!in_transaction_ || table_->store().in_transaction()) return Fault::kNone;
  // The database ended the transaction after a failure (a full disk) and
  // dropped what it held: the log puts that back, committed.
  in_transaction_ = false;
  Fault fault = recover(*table_, log_path_);
  if (fault == Fault::kNone) log_.restart();
  return fault;
}

Fault ChangeBatch::commit() {
  if (!in_transaction_) return Fault::kNone;
  Fault fault = table_->commit_batch(static_cast<int64_t>(log_.last_sequence()));
  if (fault != Fault::kNone) return fault;
  in_transaction_ = false;
  log_.restart();
  return Fault::kNone;
}

void ChangeBatch::finish() {
  if (!active()) return;
  bool committed = commit() == Fault::kNone;
  // Left uncommitted, the changes stay in the log for the next open.
  if (!committed) table_->abandon_batch();
  log_.close(committed);
  table_->store().set_gathering(false);
  table_ = nullptr;
  in_transaction_ = false;
}

}  // namespace isamcore
