#include "debugger/engine/services/internal_error.h"

#include "debugger/engine/debugengine.h"
#include "debugger/engine/session/entry_frame.h"

namespace debugengine {

void svc_abort(uint16_t code) {
  dbq_session* session = current_session();
  session->status = -1;
  if (session->message_proc != nullptr) session->message_proc(kInternalErrorMessage, code);
  leave_call(-1);
}

}  // namespace debugengine
