#include "debugger/engine/services/internal_error.h"

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/service_state.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {

void svc_abort(uint16_t code) {
  ses_services().status = -1;
  if (ses_caller().message != nullptr) ses_caller().message(kInternalErrorMessage, code);
  leave_call(-1);
}

}  // namespace debugengine
