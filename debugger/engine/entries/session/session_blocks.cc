// Session blocks made without a start.
#include "debugger/engine/entries/session/session_blocks.h"

#include "debugger/engine/entries/session/session_block.h"

namespace debugengine {

dbq_session* ses_make_block() { return new dbq_session{}; }

dbq_session* ses_copy_block(const dbq_session* session) { return new dbq_session(*session); }

void ses_free_block(dbq_session* session) {
  if (session == nullptr) return;
  if (current_session() == session) current_session() = nullptr;
  delete session;
}

char* ses_ident(dbq_session* session) { return session->ident; }

}  // namespace debugengine
