// QTR9ODBC: the one entry of the embedded SQL library. dbgate forwards each
// statement of a compiled program (request 0) and the life-cycle notices of
// the runtime core (requests 4 to 20).
#include <cstdint>

#include "sql/connections/connect.h"
#include "sql/connections/release.h"
#include "sql/diagnostics/result_items.h"
#include "sql/entry/executors.h"
#include "sql/runtime/services.h"

namespace embsql {
namespace {

constexpr int32_t kPrepare = 21;
constexpr int32_t kExecute = 23;
constexpr int32_t kDynamicText = 24;
constexpr int32_t kCall = 100;
constexpr int32_t kPositionedUpdate = 6;
constexpr int32_t kPositionedDelete = 8;
constexpr int32_t kOpen = 12;
constexpr int32_t kFetch = 13;
constexpr int32_t kClose = 14;

// Codes 6 and 8 stand here as well as among the cursor statements: route asks for a cursor first,
// so they arrive here only when the block names none.
bool executed_at_once(int32_t code) {
  switch (code) {
    case 5: case 6: case 7: case 8: case kDynamicText: case 42: case 44: case 52: case 54: case 62: case 71:
    case 72: case 131: case 141: case 190:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void unknown_statement(const Request& request) { end_run(request.pcb, kUnknownStatementMessage); }

// The order of the tests decides. Connection and transaction codes are taken out before the cursor
// is looked at, and a block with a cursor then accepts just the five cursor codes; any other code
// ends the run.
int route(const Request& request, int setup_result) {
  const int32_t code = request.code();
  if (code == kSqlSetConnection || code == kSqlDisconnect) return run_connection_statement(request);
  if (code == kSqlCommit || code == kSqlRollback) return run_transaction(request);
  if (request.block->cursor != nullptr) {
    switch (code) {
      case kPositionedUpdate: case kPositionedDelete: case kFetch: case kOpen: case kClose:
        return run_cursor_statement(request);
      default:
        unknown_statement(request);
    }
  }
  if (executed_at_once(code)) return run_immediate(request);
  switch (code) {
    case kPrepare: return run_prepare(request);
    case kExecute: return run_execute(request);
    case kCall: return run_call(request);
    // WHENEVER runs nothing itself: it returns what the connection setup gave, or 0 when no setup
    // was needed.
    case kSqlWhenever: return setup_result;
    default: unknown_statement(request);
  }
}

int statement(RCB* rcb, SqlStatementBlock* block) {
  Request request = request_of(rcb, block);
  // The reset precedes the setup, so that whatever the setup reports is still in the items
  // afterwards.
  reset_result_items(block);
  int setup_result = 0;
  // A null environment marks the first statement of the process or of this thread, which needs the
  // setup even without a CONNECT. For a CONNECT the setup is the whole statement.
  if (block->code == kSqlConnect || request.process->environment == nullptr || request.thread->environment == nullptr) {
    setup_result = connection_setup(request);
    if (block->code == kSqlConnect) return setup_result;
  }
  return route(request, setup_result);
}

// For the notices that bring a PCB instead of an RCB: only the PCB and the process state are
// filled in, so what is called with this request must not count on a thread or a block.
Request process_request(PCB* pcb) {
  Request request;
  request.pcb = pcb;
  request.process = static_cast<SqlProcessState*>(pcb->embedded_sql);
  return request;
}

// Request 16's list: the object's key first.
int object_ended(PCB* pcb, const void* list) {
  Request request = process_request(pcb);
  if (request.process == nullptr || list == nullptr) return 0;
  drop_object_statements(request, list);
  // The lock is taken for the release of the connections only; the statements are dropped before
  // it.
  SqlLock lock(pcb);
  lock.take();
  release_object_connections(request, *static_cast<const int32_t*>(list));
  return 0;
}

}  // namespace
}  // namespace embsql

// The meaning of the arguments depends on the request: `first` is an RCB for requests 0 to 12 and
// a PCB for 16 and 20, while `third` is the statement block, a program name or a list. The notices
// return 0 whether or not there was anything to drop, and so does an unknown request.
extern "C" intptr_t QTR9ODBC(void* first, int32_t request, void* third) {
  using namespace embsql;
  switch (request) {
    case kSqlStatement:
      // The result is cut to 16 bits and widened again with its sign, so -1 stays -1.
      return static_cast<int16_t>(statement(static_cast<RCB*>(first), static_cast<SqlStatementBlock*>(third)));
    case kSqlRunUnitEnd: {
      Request ending = request_of(static_cast<RCB*>(first), nullptr);
      // Without a process or thread SQL state there are no tables to clear, so the notice is done.
      if (ending.process != nullptr && ending.thread != nullptr) {
        // Statements go before the connections they were made on.
        drop_thread_statements(ending);
        release_thread_connections(ending);
      }
      return 0;
    }
    case kSqlProgramCancelled:
    case kSqlRefreshBase: {
      Request ending = request_of(static_cast<RCB*>(first), nullptr);
      if (ending.process == nullptr || ending.thread == nullptr) return 0;
      if (request == kSqlProgramCancelled) drop_program_statements(ending, static_cast<const char*>(third));
      else drop_storage_statements(ending, third);
      return 0;
    }
    case kSqlObjectEnded:
      return object_ended(static_cast<PCB*>(first), third);
    case kSqlProcessEnd: {
      Request ending = process_request(static_cast<PCB*>(first));
      if (ending.process == nullptr) return 0;
      drop_process_statements(ending);
      release_process_connections(ending);
      // The table itself goes last, after the connections.
      free_process_statement_table(ending);
      return 0;
    }
    default:
      return 0;
  }
}
