/*
 * Decides, before a command runs, whether the threads it concerns are in a state it can work with.
 * opr_check_thread_state picks the test by command code: the run command goes through check_runt
 * and check_runnable, others need only a known thread or a filled list item. An answer of 1 means
 * refuse_thread has queued a message, while states that should not arise end in svc_abort.
 */
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/operands/analysis/thread_defaults.h"
#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/points/run_control/run_until_state.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadRuntKind = 13321;
constexpr uint16_t kNoSelectedThread = 13322;
constexpr uint16_t kEmptyThreadOperand = 13323;
constexpr uint16_t kBadThreadKind = 13324;
constexpr uint8_t kDirectionMask = 0x18, kDirectionEnd = 0x10;  // BKTR's direction field: 2 END

// Thread 0 and a session without a table both count as not found, so callers need no test of their
// own for either.
bool in_table(uint32_t thread) {
  thr_table* threads = ses_run().threads;
  return threads != nullptr && thread != 0 && thr_table_find(threads, thread) != nullptr;
}

int refuse_thread(uint16_t number, uint32_t thread) {
  svc_add_message(number, "%.u", thread);
  return 1;
}

// The thread must be in the table and not ended: 0, or 1 with `missing` or
// `ended`.
int check_known(uint32_t thread, uint16_t missing, uint16_t ended) {
  // The lookup comes first, so attributes are read only for a thread the table holds.
  if (!in_table(thread)) return refuse_thread(missing, thread);
  if ((thr_attributes(thread) & kThreadEnded) != 0) return refuse_thread(ended, thread);
  return 0;
}

// A thread a run resumes: known, in effect and not suspended.
int check_runnable(uint32_t thread) {
  if (const int status = check_known(thread, 5377, 5380); status != 0) return status;
  if ((thr_attributes(thread) & kThreadReleased) != 0) return refuse_thread(5378, thread);
  uint32_t count = 0;
  // The count is used only when the call answers nonzero; on a zero answer the thread passes as
  // not suspended.
  if (thr_suspend_count(thread, &count) != 0 && count > 0) return refuse_thread(5379, thread);
  return 0;
}

// The low four bits of the location kind choose the thread to test: 0x27, for instance, gives 7. A
// command without locations counts as kind 0.
int check_runt(const parsed_cmd* cmd) {
  const uint8_t kind = cmd->locations != nullptr ? cmd->locations->kind & 0x0F : 0;
  switch (kind) {
    case kLocEntry:
    case kLocExit:
      // With all threads named, the run does not hinge on the selected thread, so its state is not
      // tested.
      if (cmd->thread_keyword != nullptr && cmd->thread_keyword->kind == kThreadsAll) return 0;
      return check_runnable(opr_selected_thread());
    case kLocStatements:
    case kLocKinds:
    case kLocNext:
    case kLocFile:
    case kLocOut: return check_runnable(opr_selected_thread());
    case kLocHash: {
      // This form tests the thread stored in the run-until state, not the selected one; 0 there
      // means no thread to test.
      const uint32_t pending = ses_run_until().thread;
      return pending != 0 ? check_runnable(pending) : 0;
    }
    default: svc_abort(kBadRuntKind);
  }
}

// A null list and lists of other kinds pass. Only a selected-thread list must already hold a
// nonzero thread, so opr_default_thread has to have filled it before this check.
void require_thread_item(const thread_list* list) {
  if (list != nullptr && list->kind == kThreadsSelected && (list->first == nullptr || list->first->thread == 0))
    svc_abort(kEmptyThreadOperand);
}

}  // namespace

// `list` must not be null. A list without items gives 0, and the all-threads form is represented
// by the selected thread.
uint32_t opr_operand_thread(const thread_list* list) {
  switch (list->kind) {
    case kThreadsSelected:
    case kThreadNumber: return list->first != nullptr ? list->first->thread : 0;
    case kThreadsAll: return opr_selected_thread();
    default: svc_abort(kBadThreadKind);
  }
}

int opr_check_thread_state(const parsed_cmd* cmd) {
  run_state& run = ses_run();
  switch (cmd->code) {
    case kCmdRunt: return check_runt(cmd);
    case kCmdWher:
      // A session without a debuggee answers that itself.
      if (run.threads == nullptr) return 0;
      // Once a thread table exists, some thread must be selected; 0 here is an internal error, not
      // a user message.
      if (opr_selected_thread() == 0) svc_abort(kNoSelectedThread);
      return 0;
    case kCmdLink:
    case kCmdSkip:
    case kCmdList:
    case kCmdSet:
    case kCmdIf:
    case kCmdCals: {
      if (run.threads == nullptr) return 0;
      const uint32_t thread = opr_selected_thread();
      if (thread == 0) svc_abort(kNoSelectedThread);
      return check_known(thread, 5377, 5380);
    }
    case kCmdBktr:
      // The direction field is bits 3 and 4: flags 0x12 masked with 0x18 give 0x10, which is field
      // value 2, and the thread item is then not required.
      if ((cmd->operand_flags & kDirectionMask) == kDirectionEnd) return 0;
      require_thread_item(cmd->thread_keyword);
      return 0;
    case kCmdDtr:
    case kCmdDchk: require_thread_item(cmd->thread_keyword); return 0;
    case kCmdCth: {
      // A thread number the table does not hold cannot be selected (an
      // ended thread can: its attributes say it ended).
      const thread_list* list = cmd->thread_operand;
      if (run.threads == nullptr || list == nullptr || list->first == nullptr || list->first->thread == 0 ||
          in_table(list->first->thread))
        return 0;
      return refuse_thread(274, list->first->thread);
    }
    case kCmdAltt: {
      const thread_list* list = cmd->thread_operand;
      if (list == nullptr || list->first == nullptr) return 0;
      // Unlike the case above, an ended thread is refused here, with 275. Thread 0 or a session
      // without a table gives 274 through in_table.
      return check_known(list->first->thread, 274, 275);
    }
    default: return 0;
  }
}

}  // namespace debugengine
