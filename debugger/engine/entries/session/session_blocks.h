// Session blocks made without a start, for the tests, fuzz targets and
// benchmarks that drive the engine's parts directly. The handle stays
// opaque: make it current (ses_enter, entries/session/entry_frame.h) and
// reach its sub-records through their accessors (ses_run() and the others).
#pragma once

#include <memory>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// A zeroed block: no identification text, no procedures, not live.
dbq_session* ses_make_block();
// A byte copy of `session`'s block; the copy is not live.
dbq_session* ses_copy_block(const dbq_session* session);
// Frees a block made by one of the two above, and leaves no current session
// behind when it was the current one.
void ses_free_block(dbq_session* session);
// The block's identification text (32 bytes, kSessionIdent in a started
// session).
char* ses_ident(dbq_session* session);

struct session_block_deleter {
  void operator()(dbq_session* session) const { ses_free_block(session); }
};
// A block made by ses_make_block or ses_copy_block, freed when it goes.
using owned_session_block = std::unique_ptr<dbq_session, session_block_deleter>;

}  // namespace debugengine
