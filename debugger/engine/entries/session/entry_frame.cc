#include "debugger/engine/entries/session/entry_frame.h"

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/session_block.h"

namespace debugengine {

void leave_call(int16_t status) {
  current_session()->services.status = status;
  throw engine_exit{};
}

int16_t step_result(int status, uint16_t internal) {
  if (status == 0) return 0;
  if (status == 1) return 1;
  if (status == 100) return -3;
  svc_abort(internal);
}

}  // namespace debugengine
