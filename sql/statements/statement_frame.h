// What every statement on a connection shares: the scope's current
// connection (none: "9999B"), its lock in a shared scope of a multi-thread
// run, held and the in-use count raised until the frame ends on whatever
// path, the statement options of the connection on new handles, and the
// outcome of an execution.
#pragma once

#include "sql/connections/scope.h"
#include "sql/runtime/services.h"

namespace embsql {

class StatementFrame {
 public:
  explicit StatementFrame(const Request& request) : request_(request) {}
  StatementFrame(const StatementFrame&) = delete;
  StatementFrame& operator=(const StatementFrame&) = delete;
  ~StatementFrame();

  // 0, or -1 after "9999B" when the scope has no current connection.
  int begin();
  SqlConnectionEntry& connection() const { return *entry_; }
  // A new statement handle with the connection's query time-out, and with
  // its cursor type and concurrency when `cursor_options`; null after a
  // report. `clean`, when given, tells whether every call succeeded without
  // a warning.
  void* new_statement(bool cursor_options, bool* clean = nullptr);

 private:
  const Request& request_;
  ScopeView view_;
  SqlConnectionEntry* entry_ = nullptr;
  bool locked_ = false;
};

// A statement handle of the statement's own, dropped when it goes out of
// scope unless released.
class OwnedStatement {
 public:
  explicit OwnedStatement(void* handle) : handle_(handle) {}
  OwnedStatement(const OwnedStatement&) = delete;
  OwnedStatement& operator=(const OwnedStatement&) = delete;
  ~OwnedStatement();
  void* get() const { return handle_; }
  void* release() {
    void* handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  void* handle_;
};

// The statement names host variables.
bool has_host_references(const Request& request);

// After an execution: statement-word items reversed where big-endian; the
// result's row moved into the output host variables when `fetch` and there
// are references and columns (then closed when `close_after_fetch`), else
// the row count into SQLERRD(3), 0 rows giving "02000". 0 or -1.
int finish_execution(const Request& request, void* statement, const SqlConnectionEntry& entry, bool fetch,
                     bool close_after_fetch);

// The row count into SQLERRD(3); 0 rows give "02000" and SQLCODE 100.
int report_row_count(const Request& request, void* statement);

}  // namespace embsql
