#include "debugger/engine/session/entry_frame.h"

namespace debugengine {

dbq_session*& current_session() {
  static dbq_session* session = nullptr;
  return session;
}

void leave_call(int16_t status) {
  current_session()->status = status;
  throw engine_exit{};
}

}  // namespace debugengine
