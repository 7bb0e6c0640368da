/*
 * Ends a call early by storing its status, then throwing engine_exit.
 */
#include "debugger/engine/session/entry_frame.h"

namespace debugengine {

void leave_call(int16_t status) {
  current_session()->status = status;
  throw engine_exit{};
}

}  // namespace debugengine
