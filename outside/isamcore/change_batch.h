// The changes of an open for exclusive use, gathered into one transaction of
// its database instead of one commit each: no other open can read the file
// meanwhile, and the change log keeps every change a call acknowledged safe
// from the end of the process. The transaction is committed when the log is
// due, when a change needs it (a new key) and when the file is closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "outside/isamcore/change_log.h"
#include "outside/isamcore/isam_table.h"

namespace isamcore {

class ChangeBatch {
 public:
  // Puts back into `table` the changes the log at `path` holds beyond the
  // last batch its database committed (those of an open that ended without
  // committing them); the caller holds the file's open lock.
  static Fault recover(IsamTable& table, const std::string& path);

  ChangeBatch() = default;
  ChangeBatch(const ChangeBatch&) = delete;
  ChangeBatch& operator=(const ChangeBatch&) = delete;

  // Starts gathering the changes made to `table`, logged at `path` (which is
  // emptied); false when the log cannot be made (each change is then
  // committed on its own).
  bool start(IsamTable& table, const std::string& path);
  bool active() const { return table_ != nullptr; }
  // Before a change of `size` data bytes: the transaction is open and the log
  // has room. A failure means the change must not be made.
  Fault prepare(size_t size);
  // After the change, made in the transaction: logs it, and commits when the
  // log is due.
  void logged(ChangeKind kind, int64_t id, int64_t recno, std::string_view data);
  // Commits what is gathered.
  Fault commit();
  // After a change failed: what the transaction held is in the database
  // again, should the failure have ended the transaction.
  Fault resume();
  // Commits and stops gathering; the log is emptied once nothing in it is
  // left uncommitted.
  void finish();

 private:
  IsamTable* table_ = nullptr;
  ChangeLog log_;
  std::string log_path_;
  bool in_transaction_ = false;
};

}  // namespace isamcore
