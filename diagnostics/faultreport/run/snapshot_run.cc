#include "diagnostics/faultreport/run/snapshot_run.h"

#include <cerrno>

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/report_state.h"

namespace faultreport {

inline constexpr int32_t kAttachFailedExit = -5;

SnapshotOutcome run_snapshot() {
  report_state().exit_code = kAttachFailedExit;
  fatal_error(kMsgAttachFailed, FatalKind::kNone, ENOSYS);
}

void end_debug_session_after_fatal_error() {
  if (AttachHandle* session = current_attachment()) end_process(session, -1);
}

void write_task_list() {}

}  // namespace faultreport
